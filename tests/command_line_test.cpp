// The command line as a process: each form runs its mode, a bad argument is
// named before the usage, and results that cannot be written are a failure.
#include <gtest/gtest.h>

#include "app/dialogue.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace {

struct ArgumentCase : NamedCase {
  std::vector<std::string> args;
  std::string outStart;  // with nothing, nothing at all
  std::string err;
  int status;
};

const std::string kUsage =
    "usage: customizer [--backup[=SUFFIX]] [[--keep-keys] [-C CP] EDIT DATA]\n"
    "       customizer --diff [--keep-keys] [-C CP] EDIT DATA\n"
    "       customizer --check [-C CP] DATA\n"
    "       customizer --show [-C CP] EDIT\n"
    "       customizer --codepage=list\n"
    "       customizer --help | --version\n";

// The whole help: its list of keywords and ranges is made from the keyword table.
const std::string kHelp =
    kUsage +
    "\n"
    "Customises an installed copy of the Brimla-Editor series text editor.\n"
    "\n"
    "With no argument the program asks for the editor's edit file (\"Edit name: \",\n"
    "default extension .ARY) and for a data file of setting lines (\"Data file: \",\n"
    "default extension .DAT). It checks every line, and only when all of them are\n"
    "sound does it rewrite the settings' places in the edit file, nothing else.\n"
    "\n"
    "  EDIT DATA      apply DATA to EDIT without asking; refused lines on standard\n"
    "                 error as FILE:LINE: error: reason: text\n"
    "  --diff EDIT DATA  show the lines of --show that a run would change, as\n"
    "                 diff -U0 does; write nothing\n"
    "  --check DATA   show each line that a run would refuse, and why; write nothing\n"
    "  --show EDIT    print EDIT's settings as a data file that reproduces them\n"
    "  --codepage=list  list the code pages, and those this system cannot convert\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "  --backup[=SUFFIX]  with EDIT DATA or the dialogue: keep EDIT's old contents\n"
    "                 as EDIT and SUFFIX (\"~\" when none is given) before writing it\n"
    "  --keep-keys    with EDIT DATA or --diff: leave a key area that DATA names no\n"
    "                 key of as it is\n"
    "  -C, --codepage=CP  with EDIT DATA, --diff, --check or --show: key strings and\n"
    "                 fkname are UTF-8 in DATA and stored in the DOS code page CP:\n"
    "                 437, 850, 852, 857, 860, 863, 865, 866 or 932, or a name such\n"
    "                 as cp850 or shift_jis (CUSTOMIZER_CODEPAGE when not given)\n"
    "  --             end the options: what follows are names\n"
    "\n"
    "A name that is a file exactly as given is that file; otherwise the default\n"
    "extension is added and case is ignored, as in the dialogue. \"-\" as DATA is\n"
    "standard input.\n"
    "\n"
    "Exit status: 0 done (--diff: no change); 1 --check or --show found a line it\n"
    "cannot give, --diff a change, or the dialogue's input ended; 2 bad arguments,\n"
    "a file not found, or trouble in --check, --show and --diff; 251 a Data error;\n"
    "255 refused setting lines; otherwise the system's error number; 130 Ctrl-C.\n"
    "\n"
    "The data file's keywords: tab, insert, indent, blink, color, bcolor, ccolor,\n"
    "fcolor, fkname, wwrap, f1 to f10, sf1 to sf10.\n"
    "  tab takes 4 or 8\n"
    "  insert takes 0 or 1\n"
    "  indent takes 0 or 1\n"
    "  blink takes 0 or 1\n"
    "  fkname takes 60 characters after \"=\"\n"
    "  wwrap takes 0 (off) or 32 to 255 (over 99 in hex: &78 for 120)\n"
    "See customizer(1).\n";

std::string refused(const std::string& complaint) {
  return "customizer: " + complaint + "\n" + kUsage;
}

// A directory with an edit file under two names and a data file.
struct WorkDir {
  TempDir dir;
  WorkDir() {
    writeFile(dir / "ED.ARY", toText(makeEditFile()));
    writeFile(dir / "-ed.ary", toText(makeEditFile()));
    writeFile(dir / "SET.DAT", "tab = 8\n");
  }
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, RunTheirModeOrAreRefused) {
  WorkDir work;
  // Answers are waiting, so a run that fell through to the dialogue would show.
  const ProcessResult result = runCustomizer("ed\nset\n", work.dir.path(), GetParam().args);
  EXPECT_TRUE(result.out.starts_with(GetParam().outStart)) << result.out;
  if (GetParam().outStart.empty()) {
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, GetParam().status);
}

const std::string kComplete = "Sf-key: 188 bytes free\nFunction complete!!\n";
const std::string kChecked = "set: 1 setting line; the F keys take 0 of 80 bytes";
const std::string kShown = "; ed, shown by customizer " CUSTOMIZER_VERSION "\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentCase{"Dialogue", {}, "\r\n" + std::string(kBanner) + "\r\nEdit name: ed", "", 0},
        ArgumentCase{"Apply", {"ed", "set"}, kComplete, "", 0},
        ArgumentCase{"Check", {"--check", "set"}, kChecked, "", 0},
        ArgumentCase{"CheckAfterItsName", {"set", "--check"}, kChecked, "", 0},
        ArgumentCase{"Show", {"--show", "ed"}, kShown, "", 1},
        ArgumentCase{"Help", {"--help"}, kHelp, "", 0},
        ArgumentCase{"HelpShort", {"-h"}, kUsage + "\nCustomises an installed copy", "", 0},
        ArgumentCase{"Version", {"--version"}, "customizer " CUSTOMIZER_VERSION "\n", "", 0},
        ArgumentCase{"VersionShort", {"-V"}, "customizer " CUSTOMIZER_VERSION "\n", "", 0},
        ArgumentCase{"DoubleDashEndsTheOptions", {"--", "-ed", "set"}, kComplete, "", 0},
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
        ArgumentCase{
            "Diff", {"--diff", "ed", "set"}, "--- ed\n+++ ed after set\n@@ -1 +1 @@\n", "", 1},
        ArgumentCase{
            "ApplyWithOptions", {"--backup=.old", "--keep-keys", "ed", "set"}, kComplete, "", 0},
        ArgumentCase{"UnknownOption", {"-x"}, "", refused("unrecognized option '-x'"), 2},
        ArgumentCase{
            "UnknownLongOption", {"ed", "--x"}, "", refused("unrecognized option '--x'"), 2},
        ArgumentCase{"NameBeforeTheDoubleDashLooksLikeAnOption",
                     {"-ed", "set"},
                     "",
                     refused("unrecognized option '-ed'"),
                     2},
        ArgumentCase{"OptionWithAValue",
                     {"--check=set"},
                     "",
                     refused("unrecognized option '--check=set'"),
                     2},
        ArgumentCase{"OneName",
                     {"ed.ary"},
                     "",
                     refused("missing the data file's name after the edit file's"),
                     2},
        ArgumentCase{"EmptyArgument",
                     {""},
                     "",
                     refused("missing the data file's name after the edit file's"),
                     2},
        ArgumentCase{"ThreeNames", {"ed", "set", "x"}, "", refused("unexpected argument 'x'"), 2},
        ArgumentCase{"TwoOptions",
                     {"--help", "--version"},
                     "",
                     refused("--help and --version cannot be combined"),
                     2},
        ArgumentCase{"TwoModes",
                     {"--check", "set", "--show"},
                     "",
                     refused("--check and --show cannot be combined"),
                     2},
        ArgumentCase{"SameModeTwice", {"--check", "--check", "set"}, kChecked, "", 0},
        ArgumentCase{"BackupWithCheck",
                     {"--backup", "--check", "set"},
                     "",
                     refused("--backup works only with EDIT DATA or the dialogue"),
                     2},
        ArgumentCase{"BackupWithDiff",
                     {"--backup", "--diff", "ed", "set"},
                     "",
                     refused("--backup works only with EDIT DATA or the dialogue"),
                     2},
        ArgumentCase{"EmptyBackupSuffix",
                     {"--backup=", "ed", "set"},
                     "",
                     refused("--backup= needs a suffix"),
                     2},
        ArgumentCase{"KeepKeysWithTheDialogue",
                     {"--keep-keys"},
                     "",
                     refused("--keep-keys works only with EDIT DATA or --diff"),
                     2},
        ArgumentCase{"DiffWithOneName",
                     {"--diff", "ed"},
                     "",
                     refused("--diff needs the edit file's and the data file's names"),
                     2},
        ArgumentCase{"HelpWithAName", {"--help", "x"}, "", refused("unexpected argument 'x'"), 2},
        ArgumentCase{
            "CheckWithoutAName", {"--check"}, "", refused("--check needs the data file's name"), 2},
        ArgumentCase{
            "ShowWithoutAName", {"--show"}, "", refused("--show needs the edit file's name"), 2},
        ArgumentCase{"CodePageList", {"--codepage=list"}, "437  cp437 ibm437\n850 ", "", 0},
        ArgumentCase{"CodePageListShort", {"-C", "list"}, "437  cp437 ibm437\n850 ", "", 0},
        ArgumentCase{"CodePageAfterC", {"-C", "850", "--check", "set"}, kChecked, "", 0},
        ArgumentCase{"CodePageJoinedToC", {"--check", "set", "-Cibm850"}, kChecked, "", 0},
        ArgumentCase{
            "CodePageAfterEquals", {"--codepage=Shift-JIS", "ed", "set"}, kComplete, "", 0},
        ArgumentCase{
            "CodePageAfterTheLongOption", {"--codepage", "932", "--show", "ed"}, kShown, "", 1},
        ArgumentCase{"UnknownCodePage",
                     {"-C", "1252", "ed", "set"},
                     "",
                     refused("unknown code page '1252'; --codepage=list lists them"),
                     2},
        ArgumentCase{"CodePageMissing",
                     {"--check", "set", "-C"},
                     "",
                     refused("-C needs a code page; --codepage=list lists them"),
                     2},
        ArgumentCase{"CodePageEmpty",
                     {"--codepage=", "--check", "set"},
                     "",
                     refused("--codepage= needs a code page; --codepage=list lists them"),
                     2},
        ArgumentCase{"CodePageWithTheDialogue",
                     {"-C", "437"},
                     "",
                     refused("--codepage works only with EDIT DATA, --diff, --check or --show"),
                     2},
        ArgumentCase{"CodePageListWithAMode",
                     {"--codepage=list", "--show", "ed"},
                     "",
                     refused("--codepage=list and --show cannot be combined"),
                     2},
        ArgumentCase{"ShowWithTwoNames",
                     {"--show", "ed", "set"},
                     "",
                     refused("unexpected argument 'set'"),
                     2}),
    kCaseName);

struct FullOutputCase : NamedCase {
  std::vector<std::string> args;
  int status;
};

class OutputThatCannotBeWritten : public testing::TestWithParam<FullOutputCase> {};

TEST_P(OutputThatCannotBeWritten, IsAFailureWithAMessage) {
  WorkDir work;
  const ProcessResult result =
      runCustomizer("", work.dir.path(), GetParam().args, false, "/dev/full");
  EXPECT_EQ(result.err, "customizer: write error: No space left on device\n");
  EXPECT_EQ(result.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OutputThatCannotBeWritten,
                         testing::Values(FullOutputCase{"Help", {"--help"}, 1},
                                         FullOutputCase{"Version", {"--version"}, 1},
                                         FullOutputCase{"Check", {"--check", "set"}, 2},
                                         FullOutputCase{"Show", {"--show", "ed"}, 2},
                                         FullOutputCase{"Apply", {"ed", "set"}, 1},
                                         FullOutputCase{"Diff", {"--diff", "ed", "set"}, 2}),
                         kCaseName);

}  // namespace
