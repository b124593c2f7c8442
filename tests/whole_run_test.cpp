// Whole runs of the program as a process, the same table on every system the
// program is built for: the answers piped in, the files made here, and the
// console's bytes, the exit status and the edit file afterwards checked. Error
// numbers and their texts differ between the systems only where a case says so
// through systemError; the numbers the table uses (2, file not found) are the same
// on all of them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/dialogue.h"
#include "os/platform.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

// Serves both as the exit status a case expects and as the number given to systemError for the
// message text. A case therefore never spells out the wording, which is the host's own.
constexpr int kFileNotFound = 2;
// The error of naming a file as a folder that is there.
#ifdef _WIN32
constexpr int kIsAFolder = 5;  // ERROR_ACCESS_DENIED
#else
// The backup case with the suffix .old needs this: a folder already holds the name ED.ARY.old, and
// the run must end with this number as its status and with the host's text for it on standard
// error. On POSIX systems the value comes from cerrno, so it follows the host.
constexpr int kIsAFolder = EISDIR;
#endif
// The dialogue's output is expected with CR LF on every host, unlike the reports of runs from
// arguments, which use kTextLineEnd. The strings below are built from this one when the program
// starts, in the order they are declared, so it has to stay above kAsked.
const std::string kStart = "\r\n" + std::string(kBanner) + "\r\n";
// The answers are piped in, yet they appear here after their prompts, because the dialogue shows
// what it read. An answer ended by LF and one ended by CR LF give the same bytes, so cases of both
// kinds share this string.
const std::string kAsked = kStart + "Edit name: ed\r\nData file: set\r\n\r\n";
// The 188 is the full length of the Sf-key area, the same count as the zeros at 0x2784 in
// kTabAndInsert. It fits only data that set no Sf key; a case that sets one needs its own text.
const std::string kComplete = "Sf-key: 188 bytes free\r\nFunction complete!!\r\n";
// Apply's report, in the host's line ends.
const std::string kApplied = "Sf-key: 188 bytes free" + std::string(kTextLineEnd) +
                             "Function complete!!" + std::string(kTextLineEnd);
// A std::string, so that the expected texts in the table can be joined with +, which two plain
// literals do not allow.
const std::string kEnd(kTextLineEnd);

// Bytes put at an offset of the edit file.
using Change = std::pair<std::size_t, std::string>;

// tab = 4 and insert = 0, and both key areas filled with zeros.
const std::vector<Change> kTabAndInsert = {{0x25FE, "\x03"},
                                           {0x2600, std::string(1, '\0')},
                                           {0x2726, std::string(80, '\0')},
                                           {0x2784, std::string(188, '\0')}};

// The cases fill these members by position, the name first for the base. A new member belongs at
// the end with a default value: put in the middle, it would shift the values of the cases already
// written. A case may stop after status, and to reach a later member it gives {} for those it
// skips.
struct WholeRunCase : NamedCase {
  // With no arguments the program holds its dialogue and takes the names from the input; with
  // arguments it asks nothing.
  std::vector<std::string> args;
  std::string input;
  // No file of that name where empty; the edit file is ED.ARY, made by
  // makeEditFile, cut to this many bytes.
  std::size_t editLength;
  // The contents of SET.DAT, which the runs name as set. Where empty, the file is not made at all,
  // so a data file of no bytes cannot be put as a case.
  std::string dataFile;
  // Compared byte for byte, line ends included, but not looked at where output is "-".
  std::string out;
  std::string err;
  // Kept within 0 to 255, since a POSIX system passes on only the low eight bits of an exit
  // status.
  int status;
  // How the edit file differs afterwards; no change where empty.
  std::vector<Change> changes = {};
  // A folder made beside the edit file before the run.
  std::string folder = {};
  // A file that must hold the edit file's old contents afterwards.
  std::string backup = {};
  // Where the changed edit file goes, the edit file left as it was: a file, or
  // "-" for standard output, which then holds it alone.
  std::string output = {};
};

class WholeRun : public testing::TestWithParam<WholeRunCase> {};

// One body serves the whole table. It lays out a fresh folder from the case, runs the program once
// in it, and then compares the streams, the status and the files left behind. The checks are
// EXPECTs, so one difference does not hide the others of the same run.
TEST_P(WholeRun, ShowsTheseBytesAndLeavesThisEditFile) {
  const WholeRunCase& c = GetParam();
  TempDir dir;
  // These bytes stay as they are to the end of the test: they are what the backup must hold, and
  // what the edit file must still hold when the change goes elsewhere.
  Bytes edit = makeEditFile(5);
  // A length of 100 keeps the first 100 bytes, and the short-file case then expects 0064, which is
  // 100 in hexadecimal, before its data error. A length of 0 empties the array, and the next line
  // makes no file.
  edit.resize(c.editLength);
  if (c.editLength > 0) writeFile(dir / "ED.ARY", toText(edit));
  if (!c.dataFile.empty()) writeFile(dir / "SET.DAT", c.dataFile);
  // The folder has to be there before the run, as it takes a name the backup would want. With
  // ED.ARY.~1~ taken, the numbered backup must go on to ED.ARY.~2~; with ED.ARY.old taken, the run
  // must fail and write nothing.
  if (!c.folder.empty()) std::filesystem::create_directory(dir / c.folder);

  const ProcessResult result = runCustomizer(c.input, dir.path(), c.args);

  // With "-" standard output carries the edit file itself, which is compared as bytes further
  // down. The report then moves to standard error, where the case expects it through err.
  if (c.output != "-") {
    EXPECT_EQ(result.out, c.out);
  }
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  // No edit file was made, so there is none to read back. This also passes over the backup and
  // output checks, so a case of length 0 must not rely on them.
  if (c.editLength == 0) return;
  if (!c.backup.empty()) {
    EXPECT_EQ(toBytes(readFile(dir / c.backup)), edit);
  }
  // Changes are laid over a copy, because the comparisons below still need the old bytes.
  Bytes changed = edit;
  // Nothing here checks the range, so offset plus length must lie within the edit file. The last
  // entry of kTabAndInsert ends at 0x2784 + 188 = 0x2840, so that table needs at least 10304
  // bytes. The code page case puts 1 + 5 + 53 + 1 = 60 bytes at 0x26EA and ends at 0x2726, just
  // where the F-key area begins. Zeros are written as std::string(n, '\0'), since a string made
  // from a literal ends at its first zero.
  for (const auto& [offset, bytes] : c.changes)
    std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(offset));
  // The whole file is compared, so a byte altered outside the listed changes fails too. For a
  // refused or failed run the list is empty and this shows that nothing was written.
  EXPECT_EQ(toBytes(readFile(dir / "ED.ARY")), c.output.empty() ? changed : edit);
  if (c.output == "-") {
    // Equality over the full length also shows that no report text is mixed in and that no line
    // end was converted on the way out.
    EXPECT_EQ(toBytes(result.out), changed);
  } else if (!c.output.empty()) {
    EXPECT_EQ(toBytes(readFile(dir / c.output)), changed);
  }
}

// Each name becomes part of a test's name through kCaseName, so it must be unique in the table and
// made of letters, digits and underscores, as GoogleTest demands. In the long-answer case 130
// letters are sent and 127 come back before the error; the other three must not spill into the
// next answer, so the prompt that follows still reads ed.
INSTANTIATE_TEST_SUITE_P(
    Table, WholeRun,
    testing::Values(
        WholeRunCase{"DialogueWritesTheSettings",
                     {},
                     "ed\nset\n",
                     kEditFileLength,
                     "tab = 4\r\ninsert = 0\r\n",
                     kAsked + kComplete,
                     "",
                     0,
                     kTabAndInsert},
        WholeRunCase{"CrLfAnswersAndAFirstBadQuote",
                     {},
                     "'ed\r\ned\r\nset\r\n",
                     kEditFileLength,
                     "tab = 4\ninsert = 0",
                     kStart + "Edit name: 'ed\r\n$ error " +
                         "Edit name: ed\r\nData file: set\r\n\r\n" + kComplete,
                     "",
                     0,
                     kTabAndInsert},
        WholeRunCase{"ALongAnswerIsAskedAgain",
                     {},
                     std::string(130, 'a') + "\ned\nset\n",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kStart + "Edit name: " + std::string(127, 'a') + "\r\n$ error " +
                         "Edit name: ed\r\nData file: set\r\n\r\n" + kComplete,
                     "",
                     0,
                     kTabAndInsert},
        WholeRunCase{"ErrorLinesLeaveTheFileAlone",
                     {},
                     "ed\nset\n",
                     kEditFileLength,
                     "tab = 4\r\nbogus = 1\r\ntab = 5\r\n",
                     kAsked + "error: bogus = 1\r\nerror: tab = 5\r\n",
                     "",
                     255},
        WholeRunCase{
            "NoEditFile", {}, "ed\nset\n", 0, "tab = 4\n", kAsked + "E error ", "", kFileNotFound},
        WholeRunCase{"NoDataFile",
                     {},
                     "ed\nset\n",
                     kEditFileLength,
                     "",
                     kAsked + "F error ",
                     "",
                     kFileNotFound},
        WholeRunCase{"ShortEditFile",
                     {},
                     "ed\nset\n",
                     100,
                     "tab = 4\n",
                     kAsked + "0064    Data error\r\nend\r\n",
                     "",
                     251},
        WholeRunCase{"InputEndsAtTheSecondPrompt",
                     {},
                     "ed\n",
                     kEditFileLength,
                     "tab = 4\n",
                     kStart + "Edit name: ed\r\nData file: \r\n",
                     "",
                     1},
        WholeRunCase{"ApplyFromTheArguments",
                     {"--clear-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kApplied,
                     "",
                     0,
                     kTabAndInsert},
        WholeRunCase{"ApplyReportsRefusedLinesOnStandardError",
                     {"ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\r\nbogus = 1\r\n",
                     "",
                     "set:2: error: unknown keyword \"bogus\": bogus = 1\n",
                     255},
        WholeRunCase{"ApplyNamesAMissingFileAsGiven",
                     {"ed", "nosuch"},
                     "",
                     kEditFileLength,
                     "",
                     "",
                     "customizer: nosuch: " + systemError(kFileNotFound).text() + "\n",
                     kFileNotFound},
        WholeRunCase{"ApplyWithABackup",
                     {"--backup", "--clear-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kApplied,
                     "",
                     0,
                     kTabAndInsert,
                     {},
                     "ED.ARY~"},
        WholeRunCase{"ANumberedBackupTakesTheNextNumber",
                     {"--backup=numbered", "--clear-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kApplied,
                     "",
                     0,
                     kTabAndInsert,
                     "ED.ARY.~1~",
                     "ED.ARY.~2~"},
        WholeRunCase{"AnExistingBackupWithNoneNumberedIsSimple",
                     {"--backup=existing", "--clear-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kApplied,
                     "",
                     0,
                     kTabAndInsert,
                     {},
                     "ED.ARY~"},
        WholeRunCase{"ABackupThatCannotBeMadeWritesNothing",
                     {"--backup=.old", "--clear-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\n",
                     "",
                     "customizer: ed: no backup can be kept as ED.ARY.old beside it: " +
                         systemError(kIsAFolder).text() + "\n",
                     kIsAFolder,
                     {},
                     "ED.ARY.old"},
        WholeRunCase{"KeepKeysLeavesTheKeyAreas",
                     {"--keep-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\ninsert = 0\n",
                     kApplied,
                     "",
                     0,
                     {{0x25FE, "\x03"}, {0x2600, std::string(1, '\0')}}},
        WholeRunCase{"DiffShowsTheChangeAndWritesNothing",
                     {"--diff", "--keep-keys", "ed", "set"},
                     "",
                     kEditFileLength,
                     "insert = 0\n",
                     "--- ed" + kEnd + "+++ ed after set" + kEnd + "@@ -3 +3 @@" + kEnd +
                         "-; insert: the file holds &AE; a line sets only &00 (0) or &FF (1)" +
                         kEnd + "+insert = 0" + kEnd,
                     "",
                     1},
        WholeRunCase{"DiffOfARefusedFile",
                     {"--diff", "ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 5\n",
                     "",
                     "set:1: error: tab takes 4 or 8: tab = 5\n",
                     2},
        WholeRunCase{"CheckShowsTheRefusedLines",
                     {"--check", "set"},
                     "",
                     0,
                     "tab = 4\r\nbogus = 1\r\n",
                     "set:2: error: unknown keyword \"bogus\": bogus = 1\n"
                     "set: 2 setting lines, 1 refused; the F keys take 0 of 80 bytes, "
                     "the Sf keys 0 of 188; a run changes nothing\n",
                     "",
                     1},
        WholeRunCase{"ApplyRefusesToLoseKeyText",
                     {"ed", "set"},
                     "",
                     kEditFileLength,
                     "tab = 4\n",
                     "",
                     "customizer: ed: the F-key area and the Sf-key area hold text that set does "
                     "not name\ncustomizer: ed: --keep-keys keeps every key that set does not "
                     "name, --clear-keys empties them\n",
                     255},
        WholeRunCase{"SetChangesOneSetting",
                     {"--set", "tab = 4", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     kApplied,
                     "",
                     0,
                     {{0x25FE, "\x03"}}},
        // Key text given on the command line is UTF-8 where a code page converts it.
        WholeRunCase{
            "SetConvertsKeyTextToTheCodePage",
            {"--set", "fkname =\u00C4ndern" + std::string(53, ' ') + "!", "-C", "850", "ed"},
            "",
            kEditFileLength,
            "",
            kApplied,
            "",
            0,
            {{0x26EA, std::string("\x8E") + "ndern" + std::string(53, ' ') + "!"}}},
        WholeRunCase{"OutputFileTakesTheChange",
                     {"--set", "tab = 4", "-o", "out.ary", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     kApplied,
                     "",
                     0,
                     {{0x25FE, "\x03"}},
                     {},
                     {},
                     "out.ary"},
        WholeRunCase{"StandardOutputTakesTheChangeAlone",
                     {"--set", "tab = 4", "-o", "-", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     "",
                     kApplied,
                     0,
                     {{0x25FE, "\x03"}},
                     {},
                     {},
                     "-"},
        WholeRunCase{"SetRefusesABadLine",
                     {"--set", "tab = 4", "--set", "tab = 5", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     "",
                     "--set:2: error: tab takes 4 or 8: tab = 5\n",
                     255},
        WholeRunCase{"GetPrintsOneSetting",
                     {"--get", "bcolor", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     "bcolor = &C9 ; bright blue on red, blinking" + kEnd,
                     "",
                     0},
        WholeRunCase{"GetOfAValueThatCannotBeGiven",
                     {"--get", "f1", "ed"},
                     "",
                     kEditFileLength,
                     "",
                     "",
                     "customizer: ed: f1: from &2726 on, the area holds bytes that are not "
                     "strings followed by zeros, as a run leaves it\n",
                     1},
        WholeRunCase{"ShowWithoutTheFile",
                     {"--show", "ed"},
                     "",
                     0,
                     "",
                     "",
                     "customizer: ed: " + systemError(kFileNotFound).text() + "\n",
                     2}),
    kCaseName);

}  // namespace
