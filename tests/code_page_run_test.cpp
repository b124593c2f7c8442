// Key text in a code page, through the program as a process, on every system the
// program is built for: each code page's characters go from UTF-8 into the edit
// file as the code page's bytes and come back from --show as the same UTF-8, and
// a character that the code page lacks is an error line that writes nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "customizer/edit_image.h"
#include "os/code_page_conversion.h"
#include "os/platform.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"

namespace {

const std::string kEnd(kTextLineEnd);
const std::string kApplied = "Sf-key: 188 bytes free" + kEnd + "Function complete!!" + kEnd;

struct Character {
  std::string utf8;
  std::string bytes;
};

bool beginsPair(int codePage, int byte) {
  return codePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

// The characters of a code page from 0x80 up, as this system converts them both
// ways: every one of a single byte, and of 932's pairs those that end in 0x5E and
// the first of each first byte.
std::vector<Character> charactersOf(int codePage) {
  const std::unique_ptr<CodePageConversion> conversion = openSystemCodePage(codePage);
  std::vector<Character> characters;
  if (!conversion) return characters;
  const auto add = [&](const std::string& bytes) {
    const std::optional<std::string> utf8 = conversion->toUtf8(bytes);
    if (!utf8 || conversion->fromUtf8(*utf8) != bytes) return false;
    characters.push_back({*utf8, bytes});
    return true;
  };
  for (int first = 0x80; first <= 0xFF; ++first) {
    const std::string lead(1, static_cast<char>(first));
    if (!beginsPair(codePage, first)) {
      add(lead);
      continue;
    }
    bool firstOfLead = true;
    for (int second = 0x40; second <= 0xFC; ++second) {
      if (second == 0x7F || (!firstOfLead && second != 0x5E)) continue;
      if (add(lead + static_cast<char>(second))) firstOfLead = false;
    }
  }
  return characters;
}

// A data file of key text and what it stores: the key names and the key strings,
// each value as many whole characters as fit, until the characters run out.
struct KeyLines {
  std::string dataFile;
  std::string shown;  // the data file's lines as --show writes them
  std::string keyNames, fKeys, sfKeys;
};

// The characters from `next` on that fit in `room` bytes.
Character take(const std::vector<Character>& characters, std::size_t& next, std::size_t room) {
  Character value;
  while (next < characters.size() && value.bytes.size() + characters[next].bytes.size() <= room) {
    value.utf8 += characters[next].utf8;
    value.bytes += characters[next].bytes;
    ++next;
  }
  return value;
}

KeyLines keyLinesFrom(const std::vector<Character>& characters, std::size_t& next) {
  KeyLines lines;
  const auto add = [&](const std::string& keyword, const std::string& value) {
    lines.dataFile += keyword + " =" + value + "\n";
    lines.shown += keyword + " =" + value + kEnd;
  };
  Character names = take(characters, next, field::keyNames.size);
  const std::string padding(field::keyNames.size - names.bytes.size(), 'x');
  add("fkname", names.utf8 + padding);
  lines.keyNames = names.bytes + padding;
  // Each F key 7 bytes and its NUL, each Sf key 17 and its NUL.
  for (const auto& [prefix, room, area] :
       {std::tuple{"f", 7u, &lines.fKeys}, std::tuple{"sf", 17u, &lines.sfKeys}}) {
    for (int key = 1; key <= 10 && next < characters.size(); ++key) {
      const Character value = take(characters, next, room);
      add(prefix + std::to_string(key), value.utf8);
      *area += value.bytes + '\0';
    }
  }
  return lines;
}

// The lines of --show's output that give key text.
std::string keyLinesOf(const std::string& shown) {
  std::string lines;
  for (std::size_t at = 0; at < shown.size();) {
    const std::size_t end = shown.find(kEnd, at) + kEnd.size();
    const std::string line = shown.substr(at, end - at);
    const std::size_t digit = line.starts_with("sf") ? 2 : 1;
    if (line.starts_with("fkname =") ||
        ((line.starts_with("f") || line.starts_with("sf")) && std::isdigit(line[digit]))) {
      lines += line;
    }
    at = end;
  }
  return lines;
}

std::string bytesAt(const std::string& file, const Field& place) {
  return file.substr(place.offset, place.size);
}

TEST(CodePageRuns, StoreEveryCharacterAsItsBytesAndShowItBackAsUtf8) {
  for (const int codePage : {437, 850, 852, 857, 860, 863, 865, 866, 932}) {
    const std::vector<Character> characters = charactersOf(codePage);
    EXPECT_GE(characters.size(), 125u) << codePage;
    const std::string cp = std::to_string(codePage);
    for (std::size_t next = 0; next < characters.size();) {
      const KeyLines lines = keyLinesFrom(characters, next);
      TempDir dir;
      writeFile(dir / "ED.ARY", toText(makeEditFile(5)));
      writeFile(dir / "SET.DAT", lines.dataFile);
      const ProcessResult applied =
          runCustomizer("", dir.path(), {"--clear-keys", "-C", cp, "ED.ARY", "SET.DAT"});
      const std::size_t sfFree = field::sfKeys.size - lines.sfKeys.size();
      EXPECT_EQ(applied.out, "Sf-key: " + std::to_string(sfFree) + " bytes free" + kEnd +
                                 "Function complete!!" + kEnd)
          << codePage;
      // In 932 the key names' count of characters is a warning.
      EXPECT_EQ(applied.err.find(": error: "), std::string::npos) << codePage << applied.err;
      EXPECT_EQ(applied.status, 0) << codePage;
      const std::string edit = readFile(dir / "ED.ARY");
      EXPECT_EQ(bytesAt(edit, field::keyNames), lines.keyNames) << codePage;
      EXPECT_EQ(bytesAt(edit, field::fKeys), lines.fKeys + std::string(80 - lines.fKeys.size(), 0))
          << codePage;
      EXPECT_EQ(bytesAt(edit, field::sfKeys), lines.sfKeys + std::string(sfFree, 0)) << codePage;

      const ProcessResult shown = runCustomizer("", dir.path(), {"--show", "-C", cp, "ED.ARY"});
      EXPECT_EQ(keyLinesOf(shown.out), lines.shown) << codePage;
    }
  }
}

TEST(CodePageRuns, ACharacterTheCodePageLacksIsAnErrorLineAndNothingIsWritten) {
  const struct {
    const char* codePage;
    std::string line;
    std::string err;
  } cases[] = {
      {"437", "f1 =5\xE2\x82\xAC",
       "SET.DAT:2: error: \"\xE2\x82\xAC\" is not in code page 437; f1 counts as given: f1 "
       "=5\xE2\x82\xAC\n"},
      {"866", "fkname =K\xC3\xA4se",
       "SET.DAT:2: error: \"\xC3\xA4\" is not in code page 866: fkname =K\xC3\xA4se\n"},
      {"932", "sf1 =\\dos\xC3\x84",
       "SET.DAT:2: error: \"\xC3\x84\" is not in code page 932; sf1 counts as given: sf1 "
       "=\\dos\xC3\x84\n"},
      {"850", "f1 =caf\xE9",
       "SET.DAT:2: error: the byte &E9 is not part of a UTF-8 character: f1 =caf\\xE9\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string edit = toText(makeEditFile(5));
    writeFile(dir / "ED.ARY", edit);
    writeFile(dir / "SET.DAT", "tab = 4\n" + c.line + "\n");
    const ProcessResult result =
        runCustomizer("", dir.path(), {"--clear-keys", "-C", c.codePage, "ED.ARY", "SET.DAT"});
    EXPECT_EQ(result.out, "") << c.line;
    EXPECT_EQ(result.err, c.err) << c.line;
    EXPECT_EQ(result.status, 255) << c.line;
    EXPECT_EQ(readFile(dir / "ED.ARY"), edit) << c.line;
  }
}

}  // namespace
