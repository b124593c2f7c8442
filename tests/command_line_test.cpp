// The command line as a process: each form runs its mode, a usage error is one
// line and a hint of --help, and results that cannot be written are a failure.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "app/exit_status_table.h"
#include "customizer/key_strings.h"
#include "customizer/keyword_row.h"
#include "customizer/keyword_table.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

// What standard error holds.
struct ExpectedErr {
  // Both constructors are implicit so that a case can write a bare literal or a std::string in the
  // err position. With the std::string one alone, "" would need two user-defined conversions,
  // which copy-initialization does not allow.
  ExpectedErr(const char* text) : text(text) {}
  ExpectedErr(std::string text) : text(std::move(text)) {}
  std::string text;
};

// An aggregate whose base is initialized first, so a case lists its NamedCase part, then args,
// outStart, err and status in that order. Moving a field means reordering the cases below.
struct ArgumentCase : NamedCase {
  // The arguments after the program's name, one string each, so a blank within a string, as in
  // "tab = 4", does not split it.
  std::vector<std::string> args;
  std::string outStart;  // with nothing, nothing at all
  // Compared whole, unlike outStart, so a second complaint or a missing hint fails the case.
  ExpectedErr err;
  int status;
};

// The help as the program prints it; its usage is the part before the first
// blank line.
const std::string& helpText() {
  // Static, so the program runs once, at the first call, and later callers share the text. The
  // temporary directory lives until the end of this full expression, which covers the run.
  static const std::string help = runCustomizer("", TempDir().path(), {"--help"}).out;
  return help;
}

std::string usageText() {
  // Adding 1 keeps the first of the two line ends, so the last usage line stays complete. Without
  // a blank line find gives npos, npos + 1 wraps to 0 and the result is empty, which the synopsis
  // test asserts against.
  return helpText().substr(0, helpText().find("\n\n") + 1);
}

// A usage error's complaint, and the hint that follows it.
ExpectedErr refused(const std::string& complaint) {
  // The text runs through the last line end because it is matched against the whole of standard
  // error.
  return {"customizer: " + complaint + "\nTry 'customizer --help' for more information.\n"};
}

// A directory with an edit file under two names and a data file.
struct WorkDir {
  // As a member it exists before the constructor's body writes into it, and each WorkDir has its
  // own, so a case that changes the edit file leaves the next one untouched.
  TempDir dir;
  WorkDir() {
    // The cases mostly call this file "ed" and the data file "set", so they also cover finding a
    // file from a lower-case name without its extension.
    writeFile(dir / "ED.ARY", toText(makeEditFile()));
    // A name that starts with a dash: "-ed" is refused as an option, but after "--" it has to be
    // found as this file.
    writeFile(dir / "-ed.ary", toText(makeEditFile()));
    writeFile(dir / "SET.DAT", "tab = 8\n");
  }
};

// Holds no state of its own; the files of a case belong to the WorkDir that the test body creates.
class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, RunTheirModeOrAreRefused) {
  WorkDir work;
  // Answers are waiting, so a run that fell through to the dialogue would show.
  const ProcessResult result = runCustomizer("ed\nset\n", work.dir.path(), GetParam().args);
  // Only the start is compared, so the cases need not repeat a whole help text or listing. On
  // failure the full output is printed.
  EXPECT_TRUE(result.out.starts_with(GetParam().outStart)) << result.out;
  // Every string starts with the empty string, so the check above would pass on any output here.
  // An empty outStart therefore gets an exact comparison.
  if (GetParam().outStart.empty()) {
    EXPECT_EQ(result.out, "");
  }
  const ExpectedErr& err = GetParam().err;
  EXPECT_EQ(result.err, err.text);
  EXPECT_EQ(result.status, GetParam().status);
}

// Expected after both --clear-keys and --keep-keys runs. It is held against the start of standard
// output, which must be empty instead when -q is given.
const std::string kComplete = "Sf-key: 188 bytes free\nFunction complete!!\n";
const std::string kChecked = "set: 1 setting line; the F keys take 0 of 80 bytes";
// The version macro has to be a string literal, since it is joined to its neighbours at compile
// time. "ed" is the name as typed on the command line, not the file's name on disk.
const std::string kShown = "; ed, shown by customizer " CUSTOMIZER_VERSION "\n";

// Status 64 goes with the refused() cases, 2 with a file that does not exist, 255 with a key loss
// or a bad --set line, and 1 with --show and --diff runs that print their result and no error.
// Several cases fix precedence: --help wins even beside the unknown -x, yet after "--" it is a
// file name; --set takes the next argument as its line even when that is "-x"; and -q after -v
// leaves the output empty. Case names become part of the test names through kCaseName, so they
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentCase{"Dialogue", {}, "\r\n" + std::string(kBanner) + "\r\nEdit name: ed", "", 0},
        ArgumentCase{"Apply", {"--clear-keys", "ed", "set"}, kComplete, "", 0},
        ArgumentCase{"Check", {"--check", "set"}, kChecked, "", 0},
        ArgumentCase{"CheckAfterItsName", {"set", "--check"}, kChecked, "", 0},
        ArgumentCase{"CheckClearingKeys", {"--check", "--clear-keys", "set"}, kChecked, "", 0},
        ArgumentCase{"Show", {"--show", "ed"}, kShown, "", 1},
        ArgumentCase{"Help", {"--help"}, "usage: customizer ", "", 0},
        ArgumentCase{"HelpShort", {"-h"}, "usage: customizer ", "", 0},
        ArgumentCase{"Version", {"--version"}, "customizer " CUSTOMIZER_VERSION "\n", "", 0},
        ArgumentCase{"VersionShort", {"-V"}, "customizer " CUSTOMIZER_VERSION "\n", "", 0},
        ArgumentCase{
            "DoubleDashEndsTheOptions", {"--clear-keys", "--", "-ed", "set"}, kComplete, "", 0},
        ArgumentCase{"OptionAfterTheDoubleDashIsAName",
                     {"--", "--check", "set"},
                     "",
                     "customizer: --check: No such file or directory\n",
                     2},
        ArgumentCase{"CheckOfANameAfterTheDoubleDash",
                     {"--check", "--", "--help"},
                     "",
                     "customizer: --help: No such file or directory\n",
                     2},
        ArgumentCase{
            "DashIsAName", {"-", "set"}, "", "customizer: -: No such file or directory\n", 2},
        ArgumentCase{"Diff",
                     {"--diff", "--clear-keys", "ed", "set"},
                     "--- ed\n+++ ed after set\n@@ -2 +2 @@\n",
                     "",
                     1},
        ArgumentCase{
            "ApplyWithOptions", {"--backup=.old", "--keep-keys", "ed", "set"}, kComplete, "", 0},
        ArgumentCase{"UnknownOption", {"-x"}, "", refused("unrecognized option '-x'"), 64},
        ArgumentCase{
            "UnknownLongOption", {"ed", "--x"}, "", refused("unrecognized option '--x'"), 64},
        ArgumentCase{"NameBeforeTheDoubleDashLooksLikeAnOption",
                     {"-ed", "set"},
                     "",
                     refused("unrecognized option '-ed'"),
                     64},
        ArgumentCase{"OptionWithAValue",
                     {"--check=set"},
                     "",
                     refused("unrecognized option '--check=set'"),
                     64},
        ArgumentCase{"OneName",
                     {"ed.ary"},
                     "",
                     refused("missing the data file's name after the edit file's"),
                     64},
        ArgumentCase{"EmptyArgument",
                     {""},
                     "",
                     refused("missing the data file's name after the edit file's"),
                     64},
        ArgumentCase{"Quiet", {"-q", "--keep-keys", "ed", "set"}, "", "", 0},
        ArgumentCase{"QuietLong", {"ed", "set", "--quiet", "--keep-keys"}, "", "", 0},
        ArgumentCase{"QuietWithCheck",
                     {"--check", "-q", "set"},
                     "",
                     refused("--quiet works only with EDIT DATA or --set"),
                     64},
        ArgumentCase{"ColourWithShow",
                     {"--show", "--color=always", "ed"},
                     "",
                     refused("--color works only with EDIT DATA, --set, --diff or --check"),
                     64},
        ArgumentCase{"ColourOfAnUnknownKind",
                     {"--color=sometimes", "--check", "set"},
                     "",
                     refused("--color takes always, never or auto, not 'sometimes'"),
                     64},
        ArgumentCase{
            "ColourNeverThroughAPipe", {"--color=never", "--check", "set"}, kChecked, "", 0},
        ArgumentCase{"EmptyDataName", {"ed", ""}, "", refused("the data file's name is empty"), 64},
        ArgumentCase{
            "EmptyEditName", {"", "set"}, "", refused("the edit file's name is empty"), 64},
        ArgumentCase{
            "EmptyNameToCheck", {"--check", ""}, "", refused("the data file's name is empty"), 64},
        ArgumentCase{"ThreeNames", {"ed", "set", "x"}, "", refused("unexpected argument 'x'"), 64},
        ArgumentCase{"TheFirstOfHelpAndVersionWins", {"--version", "--help"}, "customizer ", "", 0},
        ArgumentCase{"HelpWinsAfterAMode", {"--show", "ed", "--help"}, "usage: ", "", 0},
        ArgumentCase{"HelpWinsOverAUsageError", {"-x", "--help", "y"}, "usage: ", "", 0},
        ArgumentCase{"VersionWinsAmongNames", {"ed", "-V", "set"}, "customizer ", "", 0},
        ArgumentCase{"HelpAfterTheDoubleDashIsAName",
                     {"--show", "--", "--help"},
                     "",
                     "customizer: --help: No such file or directory\n",
                     2},
        ArgumentCase{"BackupSuffixWithoutEquals",
                     {"--backup", ".bak", "ed", "set"},
                     "",
                     refused("a suffix of --backup is given after \"=\", as --backup=.bak"),
                     64},
        ArgumentCase{"BackupSuffixWithoutEqualsInTheDialogue",
                     {"--backup", ".bak"},
                     "",
                     refused("a suffix of --backup is given after \"=\", as --backup=.bak"),
                     64},
        ArgumentCase{
            "BackupBeforeTheNames", {"--backup", "--keep-keys", "ed", "set"}, kComplete, "", 0},
        ArgumentCase{"TwoModes",
                     {"--check", "set", "--show"},
                     "",
                     refused("--check and --show cannot be combined"),
                     64},
        ArgumentCase{"SameModeTwice", {"--check", "--check", "set"}, kChecked, "", 0},
        ArgumentCase{"CheckAsJson",
                     {"--json", "--check", "set"},
                     "{\"line\":1,\"keyword\":\"tab\",\"key\":null,\"shown\":\"tab = 8\",",
                     "",
                     0},
        ArgumentCase{"JsonWithShow",
                     {"--json", "--show", "ed"},
                     "",
                     refused("--json works only with --check"),
                     64},
        ArgumentCase{"BackupWithCheck",
                     {"--backup", "--check", "set"},
                     "",
                     refused("--backup works only with EDIT DATA, --set or the dialogue"),
                     64},
        ArgumentCase{"BackupWithDiff",
                     {"--backup", "--diff", "ed", "set"},
                     "",
                     refused("--backup works only with EDIT DATA, --set or the dialogue"),
                     64},
        ArgumentCase{"EmptyBackupSuffix",
                     {"--backup=", "ed", "set"},
                     "",
                     refused("--backup= needs a suffix"),
                     64},
        ArgumentCase{"KeepKeysWithTheDialogue",
                     {"--keep-keys"},
                     "",
                     refused("--keep-keys works only with EDIT DATA, --diff or --check"),
                     64},
        ArgumentCase{"KeyLossRefused",
                     {"ed", "set"},
                     "",
                     "customizer: ed: the F-key area and the Sf-key area hold text that set does "
                     "not name\ncustomizer: ed: --keep-keys keeps every key that set does not "
                     "name, --clear-keys empties them\n",
                     255},
        ArgumentCase{"KeepKeysAndClearKeys",
                     {"--keep-keys", "--clear-keys", "ed", "set"},
                     "",
                     refused("--keep-keys and --clear-keys cannot be combined"),
                     64},
        ArgumentCase{"ClearKeysWithShow",
                     {"--clear-keys", "--show", "ed"},
                     "",
                     refused("--clear-keys works only with EDIT DATA, --diff or --check"),
                     64},
        ArgumentCase{"Set", {"--set", "tab = 4", "ed"}, "Sf-key: ", "", 0},
        ArgumentCase{"SetWithItsValueAfterEquals", {"--set=tab = 4", "ed"}, "Sf-key: ", "", 0},
        ArgumentCase{"SetALineThatLooksLikeAnOption",
                     {"--set", "-x", "ed"},
                     "",
                     "--set:1: error: no keyword; a comment starts with \";\": -x\n",
                     255},
        ArgumentCase{"SetWithDiff",
                     {"--diff", "--set", "tab = 4", "ed"},
                     "--- ed\n+++ ed after --set\n@@ -2 +2 @@\n",
                     "",
                     1},
        ArgumentCase{"SetWithoutALine", {"--set"}, "", refused("--set needs a setting line"), 64},
        ArgumentCase{"SetWithoutAName",
                     {"--set", "tab = 4"},
                     "",
                     refused("--set needs the edit file's name"),
                     64},
        ArgumentCase{"SetWithTwoNames",
                     {"--set", "tab = 4", "ed", "set"},
                     "",
                     refused("unexpected argument 'set'"),
                     64},
        ArgumentCase{"SetWithCheck",
                     {"--set", "tab = 4", "--check", "set"},
                     "",
                     refused("--set works only with EDIT or --diff"),
                     64},
        ArgumentCase{"SetWithKeepKeys",
                     {"--keep-keys", "--set", "tab = 4", "ed"},
                     "",
                     refused("--keep-keys works only with EDIT DATA, --diff or --check"),
                     64},
        ArgumentCase{"SetOfTwoLines",
                     {"--set", "tab = 4\ninsert = 1", "ed"},
                     "",
                     refused("--set takes one line, without line ends"),
                     64},
        ArgumentCase{"Get", {"--get", "bcolor", "ed"}, "bcolor = &", "", 0},
        ArgumentCase{"GetWithItsValueAfterEquals", {"--get=bcolor", "ed"}, "bcolor = &", "", 0},
        ArgumentCase{"GetWithoutAKeyword", {"--get"}, "", refused("--get needs a keyword"), 64},
        ArgumentCase{"GetWithoutAName",
                     {"--get", "tab"},
                     "",
                     refused("--get needs the edit file's name"),
                     64},
        ArgumentCase{"GetWithShow",
                     {"--get", "tab", "--show", "ed"},
                     "",
                     refused("--get and --show cannot be combined"),
                     64},
        ArgumentCase{"DiffWithOneName",
                     {"--diff", "ed"},
                     "",
                     refused("--diff needs the edit file's and the data file's names"),
                     64},
        ArgumentCase{"HelpWithAName", {"--help", "x"}, "usage: ", "", 0},
        ArgumentCase{"CheckWithoutAName",
                     {"--check"},
                     "",
                     refused("--check needs the data file's name"),
                     64},
        ArgumentCase{
            "ShowWithoutAName", {"--show"}, "", refused("--show needs the edit file's name"), 64},
        ArgumentCase{"CodePageList", {"--codepage=list"}, "437  cp437 ibm437\n850 ", "", 0},
        ArgumentCase{"CodePageListShort", {"-C", "list"}, "437  cp437 ibm437\n850 ", "", 0},
        ArgumentCase{"CodePageAfterC", {"-C", "850", "--check", "set"}, kChecked, "", 0},
        ArgumentCase{"CodePageJoinedToC", {"--check", "set", "-Cibm850"}, kChecked, "", 0},
        ArgumentCase{"CodePageAfterEquals",
                     {"--codepage=Shift-JIS", "--clear-keys", "ed", "set"},
                     kComplete,
                     "",
                     0},
        ArgumentCase{
            "CodePageAfterTheLongOption", {"--codepage", "932", "--show", "ed"}, kShown, "", 1},
        ArgumentCase{"UnknownCodePage",
                     {"-C", "1252", "ed", "set"},
                     "",
                     refused("unknown code page '1252'; --codepage=list lists them"),
                     64},
        ArgumentCase{"CodePageMissing",
                     {"--check", "set", "-C"},
                     "",
                     refused("-C needs a code page; --codepage=list lists them"),
                     64},
        ArgumentCase{"CodePageEmpty",
                     {"--codepage=", "--check", "set"},
                     "",
                     refused("--codepage= needs a code page; --codepage=list lists them"),
                     64},
        ArgumentCase{
            "CodePageWithTheDialogue",
            {"-C", "437"},
            "",
            refused(
                "--codepage works only with EDIT DATA, --set, --get, --diff, --check or --show"),
            64},
        ArgumentCase{"CodePageListWithAMode",
                     {"--codepage=list", "--show", "ed"},
                     "",
                     refused("--codepage=list and --show cannot be combined"),
                     64},
        ArgumentCase{"OutputWithDiff",
                     {"--diff", "-o", "x", "--clear-keys", "ed", "set"},
                     "",
                     refused("--output works only with EDIT DATA or --set"),
                     64},
        ArgumentCase{"OutputWithCheck",
                     {"--check", "--output=x", "set"},
                     "",
                     refused("--output works only with EDIT DATA or --set"),
                     64},
        ArgumentCase{
            "OutputWithoutAName", {"ed", "set", "-o"}, "", refused("-o needs a file's name"), 64},
        ArgumentCase{"OutputWithAnEmptyName",
                     {"--output=", "ed", "set"},
                     "",
                     refused("--output needs a file's name"),
                     64},
        ArgumentCase{"StandardOutputWithABackup",
                     {"--backup", "-o", "-", "ed", "set"},
                     "",
                     refused("--backup and -o - cannot be combined"),
                     64},
        ArgumentCase{"VerboseWithShow",
                     {"--show", "-v", "ed"},
                     "",
                     refused("--verbose works only with EDIT DATA or --set"),
                     64},
        ArgumentCase{"QuietAfterVerboseWins", {"-v", "-q", "--clear-keys", "ed", "set"}, "", "", 0},
        ArgumentCase{"ShowWithTwoNames",
                     {"--show", "ed", "set"},
                     "",
                     refused("unexpected argument 'set'"),
                     64}),
    kCaseName);

// Only the status varies between the cases; the message is the same for all of them and stands in
// the test body.
struct FullOutputCase : NamedCase {
  std::vector<std::string> args;
  int status;
};

class OutputThatCannotBeWritten : public testing::TestWithParam<FullOutputCase> {};

// Writes to /dev/full fail with ENOSPC, so a program that ignored the result of its output would
// exit here as if it had succeeded.
TEST_P(OutputThatCannotBeWritten, IsAFailureWithAMessage) {
  WorkDir work;
  const ProcessResult result =
      runCustomizer("", work.dir.path(), GetParam().args, false, "/dev/full");
  // Matched whole, so the failure is reported once, however many writes the mode attempted.
  EXPECT_EQ(result.err, "customizer: write error: No space left on device\n");
  // The status depends on the mode. --check, --show and --diff can end with 1 as an ordinary
  // result, so a failed write has to be 2 there to be told apart; --help, --version and runs that
  // change the edit file use 1.
  EXPECT_EQ(result.status, GetParam().status);
}

// The applying cases pass --clear-keys because without it, or --keep-keys, the run would stop with
// status 255 over the keys in the edit file and never reach the write error. "TheEditFile" sends
// the edit file itself to standard output with "-o -".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OutputThatCannotBeWritten,
    testing::Values(FullOutputCase{"Help", {"--help"}, 1},
                    FullOutputCase{"Version", {"--version"}, 1},
                    FullOutputCase{"Check", {"--check", "set"}, 2},
                    FullOutputCase{"Show", {"--show", "ed"}, 2},
                    FullOutputCase{"Apply", {"--clear-keys", "ed", "set"}, 1},
                    FullOutputCase{"Diff", {"--diff", "--clear-keys", "ed", "set"}, 2},
                    FullOutputCase{"Set", {"--set", "tab = 4", "ed"}, 1},
                    FullOutputCase{"TheEditFile", {"-o", "-", "--clear-keys", "ed", "set"}, 1},
                    FullOutputCase{"Get", {"--get", "bcolor", "ed"}, 2}),
    kCaseName);

// The manual page's source, as lines.
std::vector<std::string> manualPage() {
  // The source directory is compiled in, so the tests do not depend on the directory they are
  // started from. A page that cannot be opened gives no lines, and section() then reports the
  // missing title.
  std::ifstream page(CUSTOMIZER_SOURCE_DIR "/customizer.1");
  std::vector<std::string> lines;
  for (std::string line; std::getline(page, line);)
    lines.push_back(line);
  return lines;
}

// The lines of the manual page's section `title`.
std::vector<std::string> section(const std::string& title) {
  // A local copy that the iterators below point into; the result is copied out of it before it
  // goes away.
  const std::vector<std::string> page = manualPage();
  // The whole line must match, so a title of two words is looked for exactly as ".SH EXIT STATUS",
  // without quotes.
  auto start = std::find(page.begin(), page.end(), ".SH " + title);
  EXPECT_NE(start, page.end()) << title;
  // EXPECT_NE records the failure but goes on, and ASSERT_NE cannot be used in a function that
  // returns a value. Without this return, start + 1 would step past the end.
  if (start == page.end()) return {};
  // The search begins after the section's own heading, which would otherwise be found at once. The
  // last section has no heading after it and runs to the end of the page.
  auto end = std::find_if(start + 1, page.end(),
                          [](const std::string& line) { return line.starts_with(".SH "); });
  // The braces pick the vector's constructor from a range of iterators, so the heading itself is
  // left out.
  return {start + 1, end};
}

// The options ("--diff", "-h", "--") and operands ("EDIT") that `text` names, in
// order: its runs of letters and dashes that start with a dash or are capitals;
// in the manual page's source "\-" is a dash.
std::vector<std::string> namedIn(const std::string& text) {
  // There is one word from the start and it is never removed in the loop, so words.back() is valid
  // at the first character and for empty text.
  std::vector<std::string> words = {""};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For "\-" the index moves onto the dash and the backslash disappears; any other backslash is
    // read as itself and ends a word. At the last character substr gives a shorter string, so
    // nothing is read past the end.
    const char c = text[i] == '\\' && text.substr(i, 2) == "\\-" ? text[++i] : text[i];
    // The cast matters because isalpha is undefined for negative values, which bytes above 0x7F
    // can be where char is signed. Digits, "=" and brackets count as separators, so
    // "[--backup=SUFFIX]" gives "--backup" and "SUFFIX".
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '-') {
      words.back() += c;
    } else if (!words.back().empty()) {
      // A new word is opened only when the last one has letters, so a run of separators adds no
      // more than one empty word.
      words.emplace_back();
    }
  }
  // This also drops the empty word that is left when the text is empty or ends in a separator.
  std::erase_if(words, [](const std::string& word) {
    // "--" counts as an option, but a single "-" does not; it may be no more than a dash in
    // running text.
    const bool option = word.starts_with('-') && word != "-";
    // Three capitals at least, so that short words in capitals, such as the "TP" of a macro, are
    // not taken for operands.
    const bool operand = word.size() >= 3 && std::all_of(word.begin(), word.end(), [](char c) {
                           return c >= 'A' && c <= 'Z';
                         });
    return !option && !operand;
  });
  return words;
}

// Drops the operands, and with the set also the order and repeats, for comparisons where only the
// presence of an option matters.
std::set<std::string> optionsIn(const std::string& text) {
  std::set<std::string> options;
  for (const std::string& word : namedIn(text))
    if (word.starts_with('-')) options.insert(word);
  return options;
}

// Line ends are removed and blank lines kept. A final line end adds no empty line, so "a\n\nb\n"
// gives "a", "" and "b", and empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The help's paragraph that starts with `start`, its lines joined by blanks.
std::string paragraph(const std::string& start) {
  const std::string& help = helpText();
  // Takes the first place where the words occur, so `start` must not turn up earlier in the help,
  // even in the middle of a line.
  const std::size_t at = help.find(start);
  EXPECT_NE(at, std::string::npos) << start;
  // The failed expectation above does not end the function, and substr at npos would throw.
  if (at == std::string::npos) return "";
  // For the last paragraph the inner find gives npos; npos - at is still more than what is left,
  // and substr stops at the end of the text.
  std::string text = help.substr(at, help.find("\n\n", at) - at);
  // Words that the help breaks over two lines can now be found as one phrase. Indentation stays,
  // so runs of several blanks remain in the result.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

TEST(Help, IsTheSameForTheShortOption) {
  // The argument cases compare only how the output of -h begins; this compares all of it.
  EXPECT_EQ(runCustomizer("", TempDir().path(), {"-h"}).out, helpText());
}

// Each line of the usage names the options and operands of a line of the
// manual page's synopsis, and together they name all of them.
TEST(Help, TheUsageIsTheManualPagesSynopsis) {
  // Starts with one empty line of words, because ".br" stands between the lines of the synopsis
  // and not before the first.
  std::vector<std::vector<std::string>> synopsis = {{}};
  for (const std::string& line : section("SYNOPSIS")) {
    if (line == ".br") {
      synopsis.emplace_back();
    } else {
      // Skips the macro in front, such as ".B", up to the first blank. In a line without a blank
      // npos + 1 is 0, so the whole line is read.
      for (const std::string& word : namedIn(line.substr(line.find(' ') + 1)))
        synopsis.back().push_back(word);
    }
  }
  std::set<std::string> inSynopsis, inUsage;
  for (const auto& words : synopsis)
    inSynopsis.insert(words.begin(), words.end());
  const std::vector<std::string> usage = linesOf(usageText());
  // With no usage lines the loop below would check nothing, so the test stops here with a clear
  // cause.
  ASSERT_FALSE(usage.empty());
  for (std::size_t i = 0; i < usage.size(); ++i) {
    const std::string& line = usage[i];
    // "usage: " is seven characters long, and the later lines are indented by seven blanks so that
    // the program's name stands in one column.
    EXPECT_TRUE(line.starts_with(i == 0 ? "usage: customizer" : "       customizer")) << line;
    const std::vector<std::string> words = namedIn(line);
    // Words must agree in number and order with one synopsis line, but the lines themselves may
    // come in another order.
    EXPECT_NE(std::find(synopsis.begin(), synopsis.end(), words), synopsis.end()) << line;
    inUsage.insert(words.begin(), words.end());
  }
  // The loop has shown that the usage names nothing that the synopsis lacks. This covers the other
  // direction: an option added only to the manual page fails here.
  EXPECT_EQ(inUsage, inSynopsis);
}

// The options that the help explains, at the start of its lines, are those of
// the manual page's list of options.
TEST(Help, ExplainsEveryOptionOfTheManualPage) {
  std::set<std::string> listed, explained;
  const std::vector<std::string> options = section("OPTIONS");
  // Written as i + 1 < size() because the body reads the next line; size() - 1 would wrap around
  // for an empty section.
  for (std::size_t i = 0; i + 1 < options.size(); ++i) {
    // In the man macros the line after ".TP" is the tag, here the option with its short form and
    // value. Options mentioned in the descriptions are thus left out.
    if (options[i] == ".TP") listed.merge(optionsIn(options[i + 1]));
  }
  for (const std::string& line : linesOf(helpText())) {
    // The option part ends at the first two blanks after the indentation: in "  -h, --help  text"
    // the search from 2 finds 12 and keeps "  -h, --help". A search from 0 would find the
    // indentation and keep nothing. A line without such a gap is read whole.
    if (line.starts_with("  -")) explained.merge(optionsIn(line.substr(0, line.find("  ", 2))));
  }
  EXPECT_EQ(explained, listed);
}

// `text` with its runs of blanks and line ends as one blank, and the manual
// page's "\\-" as a dash.
std::string collapsed(std::string text) {
  // Each pass removes one backslash and leaves its dash, so the text gets shorter and the loop
  // ends.
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
    text.erase(at, 1);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string single;
  // A blank is kept only after a character that is not a blank, which drops leading blanks too: "
  // a  b\n" comes out of the loop as "a b ", and the loop below takes off the last blank.
  for (const char c : text)
    if (c != ' ' || (!single.empty() && single.back() != ' ')) single += c;
  while (single.ends_with(' '))
    single.pop_back();
  return single;
}

// The help, the manual page and the README give the one table of exit statuses,
// word for word.
TEST(ExitStatuses, AreOneTableInTheHelpTheManualPageAndTheReadme) {
  // Both expected texts are built in the form that collapsed() gives, with single blanks and no
  // line ends. The intro and the meanings must be free of double blanks and line breaks
  // themselves, since only the texts that are read get collapsed.
  std::string help = "Exit status: " + std::string(kExitStatusIntro);
  std::string page = std::string(kExitStatusIntro);
  for (const ExitStatusRow& row : exitStatusTable()) {
    help += fmt::format(" {} {}", row.status, row.meaning);
    // The page writes a row as ".TP", ".B" with the status, and the meaning on a new line;
    // collapsed() joins these by blanks, which is why the macros appear in the expected text.
    page += fmt::format(" .TP .B {} {}", row.status, row.meaning);
    // The README is searched as it is, without collapsing, so a row must stand on one line with
    // exactly these blanks. The line ends on both sides keep a match from being part of a longer
    // row.
    EXPECT_NE(readFile(CUSTOMIZER_SOURCE_DIR "/README.md")
                  .find(fmt::format("\n| {} | {} |\n", row.status, row.meaning)),
              std::string::npos)
        << row.status;
  }
  EXPECT_EQ(collapsed(paragraph("Exit status:")), help);
  // This local hides the function of the same name, hence the "::" in the loop below.
  std::string section;
  for (const std::string& line : ::section("EXIT STATUS"))
    section += line + "\n";
  // Compared whole, as the help is above, so an extra row or another order fails as well.
  EXPECT_EQ(collapsed(section), page);
  EXPECT_NE(readFile(CUSTOMIZER_SOURCE_DIR "/README.md").find(kExitStatusIntro), std::string::npos);
}

// The keywords of the keyword table, keys as the range of an area's keywords,
// and what a value must be as an error line's note says it.
TEST(Help, ListsEveryKeywordAndWhatItsValueMustBe) {
  const std::string list = paragraph("The data file's keywords:");
  for (const KeywordRow& row : keywordTable()) {
    // A row of the kind `keys` stands for kKeysPerArea keywords, and the help gives only the first
    // and the last, joined by " to ". The explicit std::string gives both branches one type.
    const std::string keyword = row.kind == KeywordKind::keys ? keyName(row.name, 1) + " to " +
                                                                    keyName(row.name, kKeysPerArea)
                                                              : std::string(row.name);
    // The blank before and the comma or full stop after it bound the keyword, so it is not found
    // inside a longer one. As paragraph() turned line ends into blanks, a keyword at the end of a
    // line matches too.
    EXPECT_TRUE(list.find(" " + keyword + ", ") != std::string::npos ||
                list.find(" " + keyword + ". ") != std::string::npos)
        << keyword;
    // A row with an empty `takes` has no condition for the help to state.
    if (!row.takes.empty()) {
      // The two blanks before the text are matched as printed, since paragraph() does not collapse
      // runs of blanks.
      EXPECT_NE(list.find("  " + whatItTakes(row) + " "), std::string::npos) << row.name;
    }
  }
  EXPECT_TRUE(helpText().ends_with("\nSee customizer(1).\n"));
}

// The limit is 79, which leaves the last column free. size() counts bytes, so a character outside
// ASCII would count as more than one column.
TEST(Help, FitsATerminalOf80Columns) {
  for (const std::string& line : linesOf(helpText()))
    EXPECT_LE(line.size(), 79u) << line;
}

// CUSTOMIZER_CODEPAGE, as the program reads it from its environment: a code page
// for --check where no option gives one, and an unknown one refused.
TEST(CodePageVariable, GivesTheCodePageWhereNoOptionDoes) {
  TempDir dir;
  // The bytes C3 98 are the UTF-8 form of a letter that code page 850 has and 866 lacks, so the
  // same line passes under one and is an error under the other.
  writeFile(dir / "SET.DAT", "f1 =\xC3\x98\n");
  const struct {
    const char* value;  // none: not set
    // One case sets the variable to 866 and passes -C 850. It expects no message, which shows that
    // the option wins, because 866 alone reports an error.
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {nullptr,
       {"--check", "SET.DAT"},
       "SET.DAT:1: warning: bytes above &7F are shown by the editor as one character each of its "
       "DOS code page (UTF-8 \"\xC3\xA9\" is two there): f1 =\xC3\x98\n",
       "",
       0},
      {"850", {"--check", "SET.DAT"}, "", "", 0},
      {"866", {"--check", "-C", "850", "SET.DAT"}, "", "", 0},
      {"866",
       {"--check", "SET.DAT"},
       "SET.DAT:1: error: \"\xC3\x98\" is not in code page 866; f1 counts as given: f1 "
       "=\xC3\x98\n",
       "",
       1},
      {"latin1",
       {"--check", "SET.DAT"},
       "",
       "customizer: CUSTOMIZER_CODEPAGE holds 'latin1', which is no code page; --codepage=list "
       "lists them\nTry 'customizer --help' for more information.\n",
       64},
  };
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("CUSTOMIZER_CODEPAGE", c.value, 1);
    } else {
      // The variable may be set in the environment that the tests were started from, which would
      // spoil the case that expects the warning.
      unsetenv("CUSTOMIZER_CODEPAGE");
    }
    const ProcessResult result = runCustomizer("", dir.path(), c.args);
    // Removed directly after the run, before any expectation, so that later runs started by this
    // test process do not inherit it.
    unsetenv("CUSTOMIZER_CODEPAGE");
    // Keeps the messages that come before the summary line. Where the run is refused there is no
    // summary, find gives npos and all of the output is compared.
    const std::string summary = result.out.substr(0, result.out.find("SET.DAT: 1 setting line"));
    EXPECT_EQ(summary, c.out) << (c.value ? c.value : "(not set)");
    EXPECT_EQ(result.err, c.err) << (c.value ? c.value : "(not set)");
    EXPECT_EQ(result.status, c.status) << (c.value ? c.value : "(not set)");
  }
}

// --set's lines and --get's line in a code page: UTF-8 on the command line,
// the code page's bytes in the edit file.
TEST(CodePageOption, GoesWithSetAndGet) {
  TempDir dir;
  writeFile(dir / "ED.ARY", toText(makeEditFile()));
  writeFile(dir / "SET.DAT", "tab = 4\n");
  // Key areas as a run leaves them, whose keys --set can change one by one.
  ASSERT_EQ(runCustomizer("", dir.path(), {"--clear-keys", "ED.ARY", "SET.DAT"}).status, 0);
  // 12 characters and 48 dots make 60. In UTF-8 that is 61 bytes, as one letter takes two, but in
  // code page 850 it is 60, so the length must be counted after conversion.
  const std::string names = "Hilfe \xC3\x84ndern" + std::string(48, '.');
  // The order matters: the first case writes both values, the next two read them back from the
  // same file, and the last one is refused and must leave them alone.
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {{"-C", "850", "--set", "fkname =" + names, "--set", "f1 =\xC3\x98^M", "ED.ARY"},
       "Sf-key: 188 bytes free\nFunction complete!!\n",
       "",
       0},
      {{"--get", "fkname", "-C", "850", "ED.ARY"}, "fkname =" + names + "\n", "", 0},
      {{"--get", "f1", "--codepage=ibm850", "ED.ARY"}, "f1 =\xC3\x98^M\n", "", 0},
      {{"-C", "437", "--set", "f2 =\xE2\x82\xAC", "ED.ARY"},
       "",
       "--set:1: error: \"\xE2\x82\xAC\" is not in code page 437: f2 =\xE2\x82\xAC\n",
       255},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runCustomizer("", dir.path(), c.args);
    // The cases have no names, so their second argument, which differs in each, tells them apart
    // in a failure message. The output is compared whole here.
    EXPECT_EQ(result.out, c.out) << c.args[1];
    EXPECT_EQ(result.err, c.err) << c.args[1];
    EXPECT_EQ(result.status, c.status) << c.args[1];
  }
  // Read after the last case, so the checks below also show that the refused --set did not disturb
  // what the first case wrote.
  const std::string edit = readFile(dir / "ED.ARY");
  // The 12 characters take 12 bytes, with 8E as the single byte for the letter that was C3 84 on
  // the command line.
  EXPECT_EQ(edit.substr(0x26EA, 12), "Hilfe \x8Endern");
  // The 60 bytes of names fill 0x26EA to 0x2725, so the text of f1 starts at 0x2726: 9D for the
  // letter, a carriage return for ^M and a zero at the end. The explicit length 3 is needed
  // because a plain literal would stop at that zero.
  EXPECT_EQ(edit.substr(0x2726, 3), std::string("\x9D\r\0", 3));
}

}  // namespace
