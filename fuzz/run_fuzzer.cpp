// Fuzzing a whole run in the in-memory system.
//
// The input is the data file. Its last byte also chooses the rest of the run:
// bits 0-1 = 3 take the two typed names from the input's first two lines (else
// they are "ed" and "set"); bits 2-4 = 5 make the edit file one that is written
// in place, 6 spoil its version word and 7 cut it to a length from the input;
// bits 5-7 = 7 make one file operation fail. After each run the promises of the program must hold.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

#include "app/program.h"
#include "customizer/edit_image.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Bytes kEditFile = makeEditFile(1);
  const std::uint8_t mode = size > 0 ? data[size - 1] : 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  MemorySystem system;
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
  return 0;
}
