// Fuzzing a whole run in the in-memory system.
//
// The input is the data file. Its last byte also chooses the rest of the run:
// bits 0-1 = 3 take the two typed names from the input's first two lines (else
// they are "ed" and "set"); bits 2-4 = 5 make the edit file one that is written
// in place, 6 spoil its version word and 7 cut it to a length from the input;
// bits 5-7 = 7 make one file operation fail. After each run the promises of the
// program must hold; after a run with typed names "ed" and "set", a sound edit
// file and no failure, --check of the same data file must come to the same
// verdict, and --show of the file a successful run wrote must reproduce it on
// another; on an edit file with key strings, --diff of the same data file (with --keep-keys,
// --clear-keys or neither, as the input's size chooses) must write nothing and say what apply then
// does, and apply with --keep-keys must leave every key that no line names, and a key area that no
// line names a key of, as they were; and --set of the input's lines must write what applying
// --show's lines with those lines in place of the ones they name writes.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "app/apply_mode.h"
#include "app/check_mode.h"
#include "app/diff_mode.h"
#include "app/program.h"
#include "app/show_mode.h"
#include "customizer/bounded_line.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "datafile/line_reader.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"

namespace {

void require(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// Takes the text up to the first LF off the front of `input`.
std::string takeLine(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string line(input.substr(0, end));
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

// Between the program's console operations the column is below 80: a printable
// byte after the 80th of a line is never seen without a CR before it.
bool wrapsAt80(const std::string& output) {
  unsigned column = 0;
  for (const char c : output) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20) {
      if (++column > 80) return false;
    } else if (byte == '\r') {
      column = 0;
    } else if (byte == 0x08 && column > 0) {
      --column;
    }
  }
  return column < 80;
}

// An edit file whose every place holds a value that a line can give, so that
// every file a run makes of it can be shown whole.
Bytes soundEditFile() {
  MemorySystem system;
  system.files["ED.ARY"] = makeEditFile(1);
  system.files["SET.DAT"] = toBytes(
      "tab = 8\ninsert = 1\nindent = 0\nblink = 1\ncolor = 7\nbcolor = 1\nccolor = 2\n"
      "fcolor = 3\nwwrap = 72\nfkname =" +
      std::string(60, 'k') + "\n");
  require(runProgram(system, TypedNames{"ed", "set"}) == 0, "the sound edit file is made");
  return system.files["ED.ARY"];
}

// The sound edit file with strings in both key areas.
Bytes keyedEditFile(const Bytes& sound) {
  MemorySystem system;
  system.files["ED.ARY"] = sound;
  system.files["SET.DAT"] = toBytes("f1 =dir^M\nf2 =cls\nf3 =ver\nsf1 =exit\nsf2 =x\n");
  require(runProgram(system, TypedNames{"ed", "set"}) == 0, "the keyed edit file is made");
  return system.files["ED.ARY"];
}

// --check of `dataFile` comes to the verdict that a run came to, and writes nothing.
void requireCheckAgrees(const Bytes& dataFile, int runStatus) {
  MemorySystem system;
  system.files["SET.DAT"] = dataFile;
  std::ostringstream out, err;
  const int status = checkDataFile(system, {}, "set", out, err);
  require(status == (runStatus == 0 ? 0 : 1), "--check agrees with the run");
  require(system.files.size() == 1 && system.files["SET.DAT"] == dataFile,
          "--check writes nothing");
  require(system.openFiles() == 0, "--check closes the data file");
}

// What --show prints for `editFile`, applied to another edit file, gives it the
// same field map and changes nothing else.
void requireShowReproduces(const Bytes& editFile) {
  MemorySystem system;
  system.files["ED.ARY"] = editFile;
  std::ostringstream out, err;
  require(showEditFile(system, "ed", out, err) == 0, "--show can give every value");
  const Bytes other = makeEditFile(2);
  system.files["OTHER.ARY"] = other;
  system.files["SHOWN.DAT"] = toBytes(out.str());
  require(runProgram(system, TypedNames{"other", "shown"}) == 0, "--show's output is accepted");
  const Bytes& after = system.files["OTHER.ARY"];
  require(changesOutsideFieldMap(other, after).empty(),
          "--show's output changes only the field map");
  for (const Field& place : kFieldMap) {
    require(std::equal(after.begin() + place.offset, after.begin() + place.end(),
                       editFile.begin() + place.offset),
            "--show's output reproduces the field map");
  }
}

// Whether any line of `dataFile` may name a key of the area whose keywords start
// with `prefix`: a line that starts, past blanks and TABs, with the prefix and a
// digit (the first past the byte-order mark that the reader skips). Without one,
// no line of an accepted file names a key of the area.
bool mayNameKeys(const Bytes& dataFile, std::string_view prefix) {
  const std::string text(dataFile.begin(), dataFile.end());
  for (std::size_t start = text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
       start <= text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    if (line.starts_with(prefix) && line.size() > prefix.size() && line[prefix.size()] >= '0' &&
        line[prefix.size()] <= '9')
      return true;
    start = end + 1;
  }
  return false;
}

// The string of key `at` + 1 among `keys`: empty past those an area holds.
std::string keyAt(const std::vector<std::string>& keys, std::size_t at) {
  return at < keys.size() ? keys[at] : std::string();
}

EditImage toImage(const Bytes& file) {
  EditImage image;
  std::copy_n(file.begin(), image.bytes.size(), image.bytes.begin());
  return image;
}

// Whether any line of `dataFile` may name key `key` of the area whose keywords
// start with `prefix`, as mayNameKeys tells it: "f1" may be "f10" too, and "f0"
// is key 10.
bool mayNameKey(const Bytes& dataFile, std::string_view prefix, int key) {
  const std::string text(dataFile.begin(), dataFile.end());
  const std::vector<std::string> names =
      key == kKeysPerArea ? std::vector<std::string>{keyName(prefix, 10), std::string(prefix) + "0"}
                          : std::vector<std::string>{keyName(prefix, key)};
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    if (line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    for (const std::string& name : names) {
      if (line.starts_with(name)) return true;
    }
    start = end + 1;
  }
  return false;
}

// --diff writes nothing, and its status says what apply (with the same option)
// then does: 0 no change, 1 a change, 2 a refusal; apply with --keep-keys keeps
// each key, and each key area, that no line names.
void requireDiffAgrees(const Bytes& editFile, const Bytes& dataFile, UnnamedKeys unnamed) {
  MemorySystem system;
  system.files["ED.ARY"] = editFile;
  system.files["SET.DAT"] = dataFile;
  const RunOptions options{.unnamedKeys = unnamed};
  std::ostringstream out, err;
  const int diff = diffDataFile(system, options, "ed", "set", out, err);
  require(diff == 0 || diff == 1 || diff == 2, "--diff ends as diff does");
  require(system.files.size() == 2 && system.files["ED.ARY"] == editFile &&
              system.files["SET.DAT"] == dataFile,
          "--diff writes nothing");
  require(system.openFiles() == 0, "--diff closes its files");
  const int applied = applyDataFile(system, options, "ed", "set", out, err);
  const Bytes& after = system.files["ED.ARY"];
  require((applied == 0) == (diff != 2), "--diff says whether the run refuses the file");
  if (applied != 0) return;
  require((after != editFile) == (diff == 1), "--diff says whether the run changes the file");
  if (unnamed != UnnamedKeys::kept) return;
  for (const auto& [place, prefix] :
       {std::pair{field::fKeys, "f"}, std::pair{field::sfKeys, "sf"}}) {
    const std::vector<std::string> keysBefore = readKeyArea(toImage(editFile), place).keys;
    const std::vector<std::string> keysAfter = readKeyArea(toImage(after), place).keys;
    for (int key = 1; key <= kKeysPerArea; ++key) {
      if (mayNameKey(dataFile, prefix, key)) continue;
      const auto at = static_cast<std::size_t>(key - 1);
      require(keyAt(keysAfter, at) == keyAt(keysBefore, at),
              "--keep-keys never changes a key that the data file does not name");
    }
    if (mayNameKeys(dataFile, prefix)) continue;
    require(std::equal(after.begin() + place.offset, after.begin() + place.end(),
                       editFile.begin() + place.offset),
            "--keep-keys keeps a key area that no line names a key of");
  }
}

// The keyword of a setting line as a run reads it, a key's written as --show
// writes it ("f0" as "f10"); nothing for a blank line or a comment.
std::optional<std::string> keywordOf(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return std::nullopt;
  std::size_t length = 0;
  while (length < line.size() && isKeywordCharacter(line[length]))
    ++length;
  const std::string keyword(line.substr(0, length));
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind != KeywordKind::keys) continue;
    if (const std::optional<int> number = keyNumberOf(row, keyword))
      return keyName(row.name, *number);
  }
  return keyword;
}

// --set of `given` writes what applying --show's lines of the edit file with
// `given` in place of the lines they name (the rest of them at the end) writes,
// with --keep-keys, as the keys may then come in any order; and each refuses
// what the other refuses.
void requireSetAgrees(const Bytes& editFile, const std::vector<std::string>& given) {
  MemorySystem system;
  system.files["ED.ARY"] = editFile;
  std::ostringstream shown, out, err;
  require(showEditFile(system, "ed", shown, err) == 0, "--show gives the keyed file whole");
  std::vector<std::string> rest;
  for (const std::string& line : given) {
    if (keywordOf(line)) rest.push_back(line);
  }
  if (rest.empty()) return;  // no setting line, a Data error of --set's own
  std::string dataFile;
  std::istringstream lines(shown.str());
  for (std::string line; std::getline(lines, line);) {
    const std::optional<std::string> keyword = keywordOf(line);
    const auto named = [&](const std::string& each) {
      return keyword && keywordOf(each) == keyword;
    };
    if (std::none_of(rest.begin(), rest.end(), named)) {
      dataFile += line + "\n";
      continue;
    }
    for (const std::string& each : rest) {
      if (named(each)) dataFile += each + "\n";
    }
    std::erase_if(rest, named);
  }
  for (const std::string& each : rest)
    dataFile += each + "\n";
  system.files["SET.DAT"] = toBytes(dataFile);
  const int set = applyDataFile(system, {.unnamedKeys = UnnamedKeys::kept, .givenLines = given},
                                "ed", "--set", out, err);
  const Bytes afterSet = system.files["ED.ARY"];
  system.files["ED.ARY"] = editFile;
  const int applied =
      applyDataFile(system, {.unnamedKeys = UnnamedKeys::kept}, "ed", "set", out, err);
  require((set == 0) == (applied == 0), "--set refuses what its data file refuses");
  require(afterSet == system.files["ED.ARY"], "--set writes what its data file writes");
}

// The input's lines as --set takes them: no line ends, no NUL; at most five.
std::vector<std::string> givenLines(std::string_view input) {
  std::vector<std::string> lines;
  while (!input.empty() && lines.size() < 5) {
    const std::string line = takeLine(input);
    if (line.find_first_of(std::string_view("\r\0", 2)) == std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Bytes kEditFile = soundEditFile();
  static const Bytes kKeyedEditFile = keyedEditFile(kEditFile);
  const std::uint8_t mode = size > 0 ? data[size - 1] : 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  MemorySystem system;
  const bool plainRun = (mode & 3) != 3 && ((mode >> 2) & 7) < 6 && (mode >> 5) != 7;
  if ((mode & 3) == 3) {
    system.typedLines = {takeLine(input), takeLine(input)};
  } else {
    system.typedLines = {"ed", "set"};
  }
  Bytes editFile = kEditFile;
  if (((mode >> 2) & 7) == 5) system.writtenInPlace.insert("ED.ARY");
  if (((mode >> 2) & 7) == 6) editFile[field::version.offset] ^= 0x40;
  if (((mode >> 2) & 7) == 7) editFile.resize(size * 7 % (kImageBufferSize + 100));
  system.files["ED.ARY"] = editFile;
  system.files["SET.DAT"] = Bytes(input.begin(), input.end());
  if ((mode >> 5) == 7) system.failFileCall(static_cast<int>(size % 12) + 1, EIO);

  const int status = runProgram(system);

  static const std::set<int> kStatuses = {0, 1, ENOENT, EIO, 251, 255};
  require(kStatuses.contains(status), "an exit status of the program's");
  const Bytes& after = system.files["ED.ARY"];
  if (status != 0) {
    require(after == editFile, "a failed run leaves the edit file as it was");
  } else {
    require(after.size() == kEditFileLength, "the edit file keeps its length");
    require(changesOutsideFieldMap(editFile, after).empty(), "only the field map changes");
    require(system.console.ends_with("Function complete!!\r\n"), "success is reported");
  }
  require(wrapsAt80(system.writerOutput), "the console wraps at 80 columns");
  require(system.openFiles() == 0, "every file the run opened is closed");
  if (plainRun) {
    requireCheckAgrees(system.files["SET.DAT"], status);
    if (status == 0) requireShowReproduces(after);
    constexpr UnnamedKeys kEach[] = {UnnamedKeys::kept, UnnamedKeys::emptied,
                                     UnnamedKeys::lossRefused};
    requireDiffAgrees(kKeyedEditFile, system.files["SET.DAT"], kEach[size % 3]);
    requireSetAgrees(kKeyedEditFile, givenLines(input));
  }
  return 0;
}
