/*
 * Checks the reading of setting lines at two levels. The line cases call interpretLine directly on
 * an image in memory and compare each byte it changes with the expected ones. The run cases feed
 * the text of a data file to a complete run in memory and check its output, its exit status and
 * the edit file afterwards. The first level settles what a single line means; the second covers
 * what only a run shows, such as the limit on setting lines, echoed error lines and repeated
 * keywords.
 */
#include "customizer/settings.h"

#include <gtest/gtest.h>

#include <map>

#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"
#include "tests/test_cases.h"

namespace {

// The bytes a line is expected to store, by offset; empty for an error line.
using Stored = std::map<std::uint16_t, std::uint8_t>;

struct LineCase {
  std::string line;
  LineOutcome outcome;
  // The complete set of changes: a byte stored anywhere else fails the case as well.
  Stored stored;
};

// GoogleTest finds this by the namespace of LineCase, so it must stay beside it. The brackets make
// blanks at either end of the line visible.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '[' << c.line << ']';
}

constexpr LineOutcome kAccepted = LineOutcome::accepted;
// Overflow has no case in this table, because only a key string can end in it.
constexpr LineOutcome kError = LineOutcome::error;

class SettingLineCases : public testing::TestWithParam<LineCase> {};

// The line is interpreted into two images that differ in every byte, so that
// every byte it stores shows as a change in at least one of them.
TEST_P(SettingLineCases, StoreTheirValueOrNothing) {
  Bytes inverted = makeEditFile();
  for (std::uint8_t& byte : inverted)
    byte = static_cast<std::uint8_t>(~byte);
  // Collects the changes from both images. If the file already holds 0x07 for the tab, "tab = 8"
  // changes nothing there, but the inverted file holds 0xF8 and shows the store.
  Stored changed;
  for (const Bytes& before : {makeEditFile(), inverted}) {
    EditImage image;
    std::copy(before.begin(), before.end(), image.bytes.begin());
    // Fresh for each image, so that the second pass starts from the same empty key areas as the
    // first.
    KeyAreas keys;
    EXPECT_EQ(interpretLine(GetParam().line, image, keys).outcome, GetParam().outcome);
    // The counter has 16 bits like the offsets, so the loop ends only for a file of at most 65535
    // bytes.
    for (std::uint16_t i = 0; i < before.size(); ++i) {
      if (image.bytes[i] != before[i]) changed[i] = image.bytes[i];
    }
  }
  // For an error line the expected map is empty, so this also proves that a refused line leaves
  // the image untouched.
  EXPECT_EQ(changed, GetParam().stored);
}

// A keyword ends at the first character below 0x30. "/" (0x2F) and "," end it, but "=" (0x3D) and
// ":" do not, so "tab=8" is all keyword and refused. Text between keyword and "=" is ignored.
// color reads one character, so "15" stores 0x01. Of &ABCDE the last four digits are kept and
// bcolor stores the low byte, 0xDE. wwrap stores the number less 1: 31 gives low byte 0x1E and is
// refused, 32 gives 0x1F and is taken, and &101 gives 0x0100, whose low byte is too small.
INSTANTIATE_TEST_SUITE_P(
    Keywords, SettingLineCases,
    testing::Values(
        LineCase{"tab = 8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab =8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab = 4", kAccepted, {{0x25FE, 0x03}}},
        LineCase{"tab = 8x", kAccepted, {{0x25FE, 0x07}}}, LineCase{"tab=8", kError, {}},
        LineCase{"TAB = 8", kError, {}}, LineCase{"tab = 6", kError, {}},
        LineCase{"tab: = 8", kError, {}}, LineCase{"tab_1 = 8", kError, {}},
        LineCase{"tab, = 8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab width = 8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab ; eight = 8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab/=8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"tab =\x01\x1f\t 8", kAccepted, {{0x25FE, 0x07}}},
        LineCase{"\x0ctab = 8", kError, {}}, LineCase{"#tab = 8", kError, {}},
        LineCase{"size = 8", kError, {}}, LineCase{std::string(99, 'k') + " = 1", kError, {}},
        LineCase{std::string(100, 'k') + " = 1", kError, {}},
        LineCase{"insert = 1", kAccepted, {{0x2600, 0xFF}}},
        LineCase{"insert = 0", kAccepted, {{0x2600, 0x00}}}, LineCase{"insert = 2", kError, {}},
        LineCase{"insert", kError, {}}, LineCase{"insert =", kError, {}},
        LineCase{"insert =  \t", kError, {}}, LineCase{"indent = 1", kAccepted, {{0x25FF, 0xFF}}},
        LineCase{"indent = 0", kAccepted, {{0x25FF, 0x00}}},
        LineCase{"blink = 1", kAccepted, {{0x1D33, 0x75}, {0x260C, 0xFF}}},
        LineCase{"blink = 0", kAccepted, {{0x1D33, 0x74}, {0x260C, 0x00}}},
        LineCase{"blink = x", kError, {}},
        LineCase{"color = 7", kAccepted, {{0x2607, 0x07}, {0x2608, 0x07}}},
        LineCase{"color = A", kAccepted, {{0x2607, 0x11}, {0x2608, 0x11}}},
        LineCase{"color = 15", kAccepted, {{0x2607, 0x01}, {0x2608, 0x01}}},
        LineCase{"color = &1F", kAccepted, {{0x2607, 0xF6}, {0x2608, 0xF6}}},
        LineCase{"bcolor = &1f", kAccepted, {{0x2609, 0x1F}}},
        LineCase{"bcolor = &ABCDE", kAccepted, {{0x2609, 0xDE}}},
        LineCase{"bcolor =7;blue", kAccepted, {{0x2609, 0x07}}},
        LineCase{"bcolor = 7\t; blue", kAccepted, {{0x2609, 0x07}}},
        LineCase{"bcolor = 123", kError, {}}, LineCase{"bcolor = 7x", kError, {}},
        LineCase{"bcolor = x", kError, {}}, LineCase{"fcolor = &", kError, {}},
        LineCase{"bcolor = &@", kError, {}}, LineCase{"bcolor = &`", kError, {}},
        LineCase{"bcolor = &1@", kError, {}}, LineCase{"bcolor = &1`", kError, {}},
        LineCase{"bcolor = &g", kError, {}}, LineCase{"ccolor = 99", kAccepted, {{0x260B, 0x63}}},
        LineCase{"fcolor = 12", kAccepted, {{0x260A, 0x0C}}},
        LineCase{"wwrap = 0", kAccepted, {{0x261E, 0xFF}, {0x261F, 0xFF}}},
        LineCase{"wwrap = 1", kError, {}}, LineCase{"wwrap = 31", kError, {}},
        LineCase{"wwrap = 32", kAccepted, {{0x261E, 0x1F}, {0x261F, 0x00}}},
        LineCase{"wwrap = 80", kAccepted, {{0x261E, 0x4F}, {0x261F, 0x00}}},
        LineCase{"wwrap = &100", kAccepted, {{0x261E, 0xFF}, {0x261F, 0x00}}},
        LineCase{"wwrap = &101", kError, {}},
        LineCase{"wwrap = &8001", kAccepted, {{0x261E, 0x00}, {0x261F, 0x80}}},
        LineCase{"wwrap = &0", kAccepted, {{0x261E, 0xFF}, {0x261F, 0xFF}}}));

struct RunCase : NamedCase {
  std::string dataFile;
  std::string shown;
  int status;
};

// Each round adds three lines of which only the indented one is a setting line, so
// settingLines(100) makes 300 lines and still keeps to the limit of 100.
std::string settingLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "; comment\n\n  tab = 8\n";
  return lines;
}

// All 188 bytes of the Sf area are reported free because the cases that use this text set no Sf
// key.
const std::string kComplete = "Sf-key: 188 bytes free\r\nFunction complete!!\r\n";

class SettingRuns : public testing::TestWithParam<RunCase> {};

TEST_P(SettingRuns, ReportAndEnd) {
  MemoryRun run(GetParam().dataFile);
  run.go();
  EXPECT_EQ(run.shown(), GetParam().shown);
  EXPECT_EQ(run.status, GetParam().status);
  // Holds for runs that end in an error too, so a Data error must not leave a file open.
  EXPECT_EQ(run.system.openFiles(), 0u);
  // A run that fails must leave the edit file as it was, even when some of its lines were
  // accepted.
  if (run.status != exit_status::kSuccess) {
    EXPECT_EQ(run.editAfter(), run.editBefore);
  }
}

// 104 characters with no "=". The 7 of "error: " and the first 73 fill a row of 80, and the other
// 31 go on the next.
const std::string kLongLine = "tab " + std::string(100, '-');

// The 101st setting line ends the reading at once, so the faulty "tab =" after it is not echoed.
// Error lines do not stop the run: each is reported, while the accepted "insert = 1" between them
// is not shown.
INSTANTIATE_TEST_SUITE_P(
    Collection, SettingRuns,
    testing::Values(
        RunCase{"OnlyCommentsAndBlankLines", "; one\n\n \t\n  ;two\n",
                "FFFF    Data error\r\nend\r\n", 251},
        RunCase{"EmptyFile", "", "FFFF    Data error\r\nend\r\n", 251},
        RunCase{"HundredSettingLines", settingLines(100), kComplete, 0},
        RunCase{"HundredAndFirstSettingLine", settingLines(101) + "tab =\n",
                "0065    Data error\r\nend\r\n", 251},
        RunCase{"ErrorLinesAreEchoedWithoutLeadingBlanks", " \ttab = 6\ninsert = 1\n\t#x\ntab=8\n",
                "error: tab = 6\r\nerror: #x\r\nerror: tab=8\r\n", 255},
        RunCase{"FormFeedStartsASettingLine", "\x0c\n", "error: \x0c\r\n", 255},
        RunCase{"ByteOrderMarkBeforeTheFirstLine", "\xEF\xBB\xBFtab = 4\n", kComplete, 0},
        RunCase{"LongErrorLineWrapsAt80", kLongLine + "\n",
                "error: " + kLongLine.substr(0, 73) + "\r\n" + kLongLine.substr(73) + "\r\n", 255}),
    kCaseName);

// The text before a NUL on its line is the last line, not lost.
TEST(SettingRun, TheLineThatANulEndsIsSet) {
  // The explicit length keeps the NUL in the text: 17 characters, the NUL written out and the
  // literal's own terminator make 19.
  MemoryRun run(std::string("tab = 8\nf1 =dir^M\0", 19));
  run.go();
  EXPECT_EQ(run.status, exit_status::kSuccess);
  const Bytes& after = run.editAfter();
  // "^M" is stored as the single byte CR, and a zero ends the string, which makes five bytes.
  EXPECT_EQ(Bytes(after.begin() + field::fKeys.offset, after.begin() + field::fKeys.offset + 5),
            toBytes(std::string("dir\r\0", 5)));
}

TEST(SettingRun, TheLastOfRepeatedKeywordsWins) {
  MemoryRun run("tab = 4\ntab = 8\ncolor = 1\n");
  run.go();
  EXPECT_EQ(run.status, exit_status::kSuccess);
  EXPECT_EQ(run.editAfter()[field::tab.offset], 0x07);
  EXPECT_EQ(changesOutsideFieldMap(run.editBefore, run.editAfter()), std::vector<std::size_t>{});
}

}  // namespace
