// A whole run as a process with a data file that sets every keyword, checked
// byte for byte against the edit file worked out by hand.
#include <gtest/gtest.h>

#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"

namespace {

const std::string kKeyNames = "Help  Save  Load  Find  Next  Mark  Copy  Move  Undo  Quit  ";

const std::string kDataFile =
    "; every keyword of the data file\r\n"
    "tab = 4\r\n"
    "insert = 0\r\n"
    "indent = 1\r\n"
    "\tblink = 1 ; the cursor blinks\r\n"
    "color = 3\r\n"
    "bcolor = &1F\r\n"
    "ccolor = 12\r\n"
    "fcolor = &70\r\n"
    "wwrap = 72\r\n"
    "fkname =" +
    kKeyNames +
    "\r\n"
    "f1 =dir^M\r\n"
    "f2 = edit\r\n"
    "sf1 =exit^M\r\n"
    "sf2 =^[x\r\n";

void put(Bytes& file, std::size_t offset, const std::string& bytes) {
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

TEST(FullRun, SetsEveryKeywordAndNothingElse) {
  TempDir dir;
  const Bytes before = makeEditFile(11);
  writeFile(dir / "ED.ARY", toText(before));
  writeFile(dir / "SET.DAT", kDataFile);

  const ProcessResult result = runCustomizer("ed\nset\n", dir.path());

  EXPECT_TRUE(result.out.ends_with("\r\n\r\nSf-key: 179 bytes free\r\nFunction complete!!\r\n"))
      << result.out;
  EXPECT_EQ(result.status, 0);
  Bytes expected = before;
  put(expected, 0x1D33, "\x75");
  put(expected, 0x25FE, std::string("\x03\xFF\x00", 3));  // tab, indent, insert
  put(expected, 0x2607, "\x03\x03\x1F\x70\x0C\xFF");  // color twice, bcolor, fcolor, ccolor, blink
  put(expected, 0x261E, std::string("\x47\x00", 2));
  put(expected, 0x26EA, kKeyNames);
  put(expected, 0x2726, std::string(80, '\0'));
  put(expected, 0x2726, std::string("dir\r\0 edit\0", 11));
  put(expected, 0x2784, std::string(188, '\0'));
  put(expected, 0x2784, std::string("exit\r\0\x1bx\0", 9));
  const std::string after = readFile(dir / "ED.ARY");
  EXPECT_EQ(toBytes(after), expected);
}

}  // namespace
