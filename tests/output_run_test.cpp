// -o as a process: the customised edit file goes to the file named, made as
// safely as the edit file is replaced, or to standard output alone; the edit
// file stays as it was, byte for byte and mode for mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "customizer/edit_image.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

// Held as text so that it compares directly with what readFile returns.
const std::string kEdit = toText(makeEditFile(3));
const std::string kData = "tab = 8\n";
// What an output file that is there already holds.
const std::string kOldOutput = "old contents\n";
// 0640 and 0604 differ from each other and from 0644, which a new file gets under the common umask
// of 022, so a check of the mode shows which file it was taken from.
constexpr mode_t kEditMode = 0640;
constexpr mode_t kOutputMode = 0604;
// The report of a successful run that is not quiet. It goes to standard output, except with -o -,
// where it moves to standard error.
const std::string kComplete = "Sf-key: 188 bytes free\nFunction complete!!\n";

mode_t modeOf(const fs::path& path) {
  struct stat facts;
  // lstat does not follow a link, so a link's own mode would come back, not its target's. The mask
  // drops the file type: 0100640 becomes 0640. A missing file gives 0, which equals neither of the
  // modes above.
  return ::lstat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// The bytes that the run of `args` writes to the edit file itself.
std::string appliedInPlace(const std::vector<std::string>& args) {
  // A folder of its own keeps this run apart from the one under test. The expected bytes thus come
  // from the program's ordinary apply, not from a stored image. The run's result is not looked at,
  // so for arguments that fail this returns whatever the file then holds.
  TempDir dir;
  writeFile(dir / "ED.ARY", kEdit);
  writeFile(dir / "SET.DAT", kData);
  runCustomizer("", dir.path(), args, true);
  return readFile(dir / "ED.ARY");
}

// A folder with the edit file (mode 640) and the data file.
struct OutputFolder {
  TempDir dir;
  OutputFolder() {
    writeFile(dir / "ED.ARY", kEdit);
    ::chmod((dir / "ED.ARY").c_str(), kEditMode);
    // The runs name the files as ed and set; the program finds ED.ARY and SET.DAT from that.
    writeFile(dir / "SET.DAT", kData);
  }
};

// An output file of mode 604 that holds kOldOutput.
void putOldOutput(const fs::path& dir) {
  // The name matters to the case that writes OUT: looking for an output file by ending and by
  // case, as is done for ed, would find this one, and its contents and mode would show up in the
  // wrong place.
  writeFile(dir / "out.ary", kOldOutput);
  ::chmod((dir / "out.ary").c_str(), kOutputMode);
}

// The cases fill this by position, the name first, so a field put in the middle shifts every value
// after it. A case may stop after the status when the run fails and the folder needs nothing
// beyond the two usual files.
struct OutputCase : NamedCase {
  // The options that name the output file, and the rest of the command line.
  std::vector<std::string> output;
  // Kept apart from the output options so that the same arguments can be run without them, which
  // yields the expected bytes.
  std::vector<std::string> args;
  std::string out;
  std::string err;
  // 0, or an errno value where the file cannot be used, such as 2 (ENOENT) or 21 (EISDIR), or 255
  // for a refused data file.
  int status;
  // What the folder holds before the run, beside the edit and data files.
  std::function<void(const fs::path&)> setUp = {};
  // The file that then holds the customised edit file, and its mode; none
  // where the run fails.
  std::optional<std::string> written = std::nullopt;
  // Compared only where a written file is named, so the 0 of the failing cases is not checked.
  mode_t writtenMode = 0;
  // The backup's name, which holds the output file's old contents.
  std::optional<std::string> backup = std::nullopt;
  // The output file is the edit file itself, which then changes.
  bool editWritten = false;
  // The names that the folder holds afterwards.
  std::set<std::string> names = {"ED.ARY", "SET.DAT"};
};

class OutputFile : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFile, TakesTheCustomisedEditFileAndLeavesTheEditFileAsItWas) {
  const OutputCase& c = GetParam();
  OutputFolder folder;
  // Many cases have no set-up, and calling an empty std::function throws. It runs after the edit
  // file is made because a hard link needs its target to exist.
  if (c.setUp) c.setUp(folder.dir.path());
  std::vector<std::string> args = c.output;
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ProcessResult result = runCustomizer("", folder.dir.path(), args, true);
  // These checks do not stop the test, so a wrong message still lets the files be examined below.
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  // Uses only the arguments without the output options. A --backup among them makes its backup in
  // that other folder, so it does not disturb the names counted here.
  const std::string applied = appliedInPlace(c.args);
  // Compared as a whole, so that a failure does not print 11009 bytes.
  EXPECT_TRUE(readFile(folder.dir / "ED.ARY") == (c.editWritten ? applied : kEdit));
  // Holds for every case, also where the edit file itself is written: the ordinary apply keeps its
  // mode.
  EXPECT_EQ(modeOf(folder.dir / "ED.ARY"), kEditMode);
  if (c.written) {
    EXPECT_TRUE(readFile(folder.dir / *c.written) == applied) << *c.written;
    // A case must name the link's target here, not the link, as the mode is read without following
    // links. For the hard link, both ED.ARY and twin must show the new bytes, which fails if only
    // one of the names is given a new file.
    EXPECT_EQ(modeOf(folder.dir / *c.written), c.writtenMode);
  }
  if (c.backup) {
    // The backup holds what the written file held before the run: the edit file's bytes if that
    // was the output, else the old output.
    EXPECT_TRUE(readFile(folder.dir / *c.backup) == (c.editWritten ? kEdit : kOldOutput));
  }
  // Nothing else is left: no temporary file, nothing where the run failed.
  std::set<std::string> names;
  // Links and folders are listed by their own names, so link and sub belong in the expected set.
  // The set sorts them, as the order of a folder listing is not defined.
  for (const auto& entry : fs::directory_iterator(folder.dir.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, c.names);
}

// The first five cases also spread the spellings of the option: -o NAME, --output=NAME, -oNAME and
// --output NAME. The rule for modes runs through all of them: a file the run makes gets the edit
// file's 0640, one that was there keeps its 0604.
INSTANTIATE_TEST_SUITE_P(
    Runs, OutputFile,
    testing::Values(
        OutputCase{"ANewFileTakesTheEditFilesMode",
                   {"-o", "out.ary"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   {},
                   "out.ary",
                   kEditMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "out.ary"}},
        OutputCase{"AFileThereKeepsItsOwnMode",
                   {"--output=out.ary"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   putOldOutput,
                   "out.ary",
                   kOutputMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "out.ary"}},
        OutputCase{"TheBackupKeepsTheOutputFilesOldContents",
                   {"-oout.ary"},
                   {"--backup", "--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   putOldOutput,
                   "out.ary",
                   kOutputMode,
                   "out.ary~",
                   false,
                   {"ED.ARY", "SET.DAT", "out.ary", "out.ary~"}},
        OutputCase{"NoBackupWhereThereWasNoOutputFile",
                   {"-o", "out.ary"},
                   {"--backup", "--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   {},
                   "out.ary",
                   kEditMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "out.ary"}},
        OutputCase{"SetWritesTheOutputFileToo",
                   {"--output", "out.ary"},
                   {"--set", "tab = 8", "ed"},
                   kComplete,
                   "",
                   0,
                   {},
                   "out.ary",
                   kEditMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "out.ary"}},
        OutputCase{"TheNameIsTakenExactlyAsGiven",
                   {"-o", "OUT"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   putOldOutput,
                   "OUT",
                   kEditMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "OUT", "SET.DAT", "out.ary"}},
        OutputCase{"ALinkLeadsToTheFileItNames",
                   {"-o", "link"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   [](const fs::path& dir) {
                     // The target is made first, so this link leads to a file that exists; the
                     // next case leaves its link dangling on purpose.
                     putOldOutput(dir);
                     // A relative target is resolved from the folder of the link, not from the
                     // test's current folder, so the bare name is enough.
                     fs::create_symlink("out.ary", dir / "link");
                   },
                   "out.ary",
                   kOutputMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "link", "out.ary"}},
        OutputCase{"ALinkToNothingLeadsToTheFileMade",
                   {"-o", "link"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   [](const fs::path& dir) { fs::create_symlink("made.ary", dir / "link"); },
                   "made.ary",
                   kEditMode,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "link", "made.ary"}},
        OutputCase{"AFolderThatDoesNotExist",
                   {"-o", "nowhere/out.ary"},
                   {"--clear-keys", "ed", "set"},
                   "",
                   "customizer: nowhere/out.ary: No such file or directory\n",
                   2},
        OutputCase{"AFolder",
                   {"-o", "sub"},
                   {"--clear-keys", "ed", "set"},
                   "",
                   "customizer: sub: Is a directory\n",
                   21,
                   [](const fs::path& dir) { fs::create_directory(dir / "sub"); },
                   std::nullopt,
                   0,
                   std::nullopt,
                   false,
                   {"ED.ARY", "SET.DAT", "sub"}},
        OutputCase{"NotARegularFile",
                   {"-o", "/dev/null"},
                   {"--clear-keys", "ed", "set"},
                   "",
                   "customizer: /dev/null: not a regular file\n",
                   22},
        OutputCase{"TheEditFileByAnotherNameIsTheOrdinaryApply",
                   {"-o", "ED.ARY"},
                   {"--backup", "--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   {},
                   "ED.ARY",
                   kEditMode,
                   "ED.ARY~",
                   true,
                   {"ED.ARY", "ED.ARY~", "SET.DAT"}},
        OutputCase{"ASymbolicLinkToTheEditFileIsTheOrdinaryApply",
                   {"-o", "link"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   [](const fs::path& dir) { fs::create_symlink("ED.ARY", dir / "link"); },
                   "ED.ARY",
                   kEditMode,
                   std::nullopt,
                   true,
                   {"ED.ARY", "SET.DAT", "link"}},
        OutputCase{"AHardLinkToTheEditFileIsTheOrdinaryApply",
                   {"-o", "twin"},
                   {"--clear-keys", "ed", "set"},
                   kComplete,
                   "",
                   0,
                   [](const fs::path& dir) { fs::create_hard_link(dir / "ED.ARY", dir / "twin"); },
                   "twin",
                   kEditMode,
                   std::nullopt,
                   true,
                   {"ED.ARY", "SET.DAT", "twin"}},
        OutputCase{"ARefusedDataFileWritesNothing",
                   {"-o", "out.ary"},
                   {"--clear-keys", "ed", "bad"},
                   "",
                   "bad:1: error: unknown keyword \"tabb\" (did you mean \"tab\"?): tabb = 8\n",
                   255,
                   [](const fs::path& dir) { writeFile(dir / "BAD.DAT", "tabb = 8\n"); },
                   std::nullopt,
                   0,
                   std::nullopt,
                   false,
                   {"BAD.DAT", "ED.ARY", "SET.DAT"}}),
    kCaseName);

TEST(OutputToStandardOutput, IsTheBytesApplyWritesAndNothingElse) {
  OutputFolder folder;
  const ProcessResult result =
      runCustomizer("", folder.dir.path(), {"-o", "-", "--clear-keys", "ed", "set"}, true);
  EXPECT_EQ(result.status, 0);
  // Compared byte for byte, so a single report line mixed into the image would fail here.
  EXPECT_TRUE(result.out == appliedInPlace({"--clear-keys", "ed", "set"}));
  EXPECT_EQ(result.err, kComplete);
  EXPECT_TRUE(readFile(folder.dir / "ED.ARY") == kEdit);
}

// Standard output to a pipe that nobody reads: status 1 and the reason, the
// edit file as it was.
TEST(OutputToStandardOutput, ClosedPipeIsAWriteError) {
  OutputFolder folder;
  int pipeEnds[2];
  // Must stop the test on failure, since the descriptors used below would be uninitialised.
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Closed before the child starts, so that neither process holds a read end. With one still open
  // the write would go into the pipe's buffer and succeed.
  close(pipeEnds[0]);
  const ProcessResult result = StartedRun(
                                   "", folder.dir.path(),
                                   [&] {
                                     // Runs in the child. _exit skips the exit handlers and
                                     // buffered output inherited from the test process, and 126
                                     // cannot be mistaken for the status 1 expected below.
                                     if (dup2(pipeEnds[1], 1) != 1) _exit(126);
                                   },
                                   {"-o", "-", "--clear-keys", "ed", "set"}, true)
                                   .finish();
  close(pipeEnds[1]);
  // A write to a pipe without a reader raises SIGPIPE, which by default ends the process without a
  // word. Status 1 with a message therefore needs the write to return EPIPE instead. The status is
  // not the errno value here, unlike for an output file that cannot be opened.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "customizer: write error: " + std::string(std::strerror(EPIPE)) + "\n");
  EXPECT_TRUE(readFile(folder.dir / "ED.ARY") == kEdit);
}

// Filled by position like OutputCase, but with no status, as all of these runs must succeed.
struct VerboseCase : NamedCase {
  std::vector<std::string> args;
  // What the run gets as standard input; only the case whose data file is - puts anything in it.
  std::string input;
  // "-" for the image alone.
  std::string out;
  // Empty unless the image takes standard output, which sends the whole report here.
  std::string err;
};

class Verbose : public testing::TestWithParam<VerboseCase> {};

// An edit file whose key areas are empty, so that only what a case names changes.
std::string editFileWithoutKeys() {
  // Works on a copy, as kEdit is what the other tests compare with. With the key areas already
  // zero, --clear-keys has nothing to change, so the count reported for SET.DAT is 1, for the tab
  // alone.
  std::string edit = kEdit;
  // Overwrites in place and leaves the length alone, which the size check of the -o - case relies
  // on.
  std::fill_n(edit.begin() + field::fKeys.offset, field::fKeys.size, '\0');
  std::fill_n(edit.begin() + field::sfKeys.offset, field::sfKeys.size, '\0');
  return edit;
}

// The edit file lies here as "ed.ary", so that the typed "ed" finds it by case;
// the data file as SET.DAT and as a name with an ESC in it.
TEST_P(Verbose, NamesTheFilesOpenedAndWhatWasWritten) {
  TempDir dir;
  writeFile(dir / "ed.ary", editFileWithoutKeys());
  writeFile(dir / "SET.DAT", kData);
  // The hex escape ends at the bracket, which is no hex digit; a digit or a letter from a to f
  // there would be read as part of it. The name has no ending and is opened as typed, and the
  // report must show the ESC as ^[.
  writeFile(dir / "s\x1b[2J", kData);
  const ProcessResult result = runCustomizer(GetParam().input, dir.path(), GetParam().args);
  // With -o -, standard output holds the image, and only it.
  if (GetParam().out == "-") {
    // Only the length is checked, which is enough to show that no report line got in; the bytes
    // themselves are compared in OutputToStandardOutput.
    EXPECT_EQ(result.out.size(), kEditFileLength);
  } else {
    EXPECT_EQ(result.out, GetParam().out);
  }
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.status, 0);
}

// The counts follow from the settings given: 1 for the tab, 2 where f2 is set as well. A --set run
// opens no data file and so reports none, and a backup is named only where one was made, not for a
// new output file. Of -q and -v the later one holds, so both orders are tried.
INSTANTIATE_TEST_SUITE_P(
    Runs, Verbose,
    testing::Values(
        VerboseCase{
            "ATypedNameAsFoundOnDisk",
            {"-v", "--clear-keys", "ed", "set"},
            "",
            "ed: opened ed.ary\nset: opened SET.DAT\ned.ary: settings changed: 1\n" + kComplete,
            ""},
        VerboseCase{"WithTheBackup",
                    {"--verbose", "--backup=.old", "--clear-keys", "ed", "set"},
                    "",
                    "ed: opened ed.ary\nset: opened SET.DAT\n"
                    "ed.ary: settings changed: 1; backup ed.ary.old\n" +
                        kComplete,
                    ""},
        VerboseCase{"ANewOutputFileHasNoBackup",
                    {"-v", "--backup", "-o", "out.ary", "--set", "tab = 8", "--set", "f2 =x", "ed"},
                    "",
                    "ed: opened ed.ary\nout.ary: settings changed: 2\n" + kComplete,
                    ""},
        VerboseCase{
            "StandardOutputTakesTheImageAndTheReportGoesToStandardError",
            {"-v", "-o", "-", "--clear-keys", "ed", "set"},
            "",
            "-",
            "ed: opened ed.ary\nset: opened SET.DAT\nstandard output: settings changed: 1\n" +
                kComplete},
        VerboseCase{"StandardInput",
                    {"-v", "--clear-keys", "ed", "-"},
                    kData,
                    "ed: opened ed.ary\n-: reading standard input\ned.ary: settings changed: 1\n" +
                        kComplete,
                    ""},
        VerboseCase{
            "ANameIsShownSafely",
            {"-v", "--clear-keys", "ed", "s\x1b[2J"},
            "",
            "ed: opened ed.ary\ns^[[2J: opened s^[[2J\ned.ary: settings changed: 1\n" + kComplete,
            ""},
        VerboseCase{
            "QuietAfterVerboseHolds", {"-v", "-q", "--clear-keys", "ed", "set"}, "", "", ""},
        VerboseCase{"VerboseAfterQuietHolds",
                    {"-q", "-v", "--set", "tab = 8", "ed"},
                    "",
                    "ed: opened ed.ary\ned.ary: settings changed: 1\n" + kComplete,
                    ""}),
    kCaseName);

}  // namespace
