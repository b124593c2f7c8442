// Whole runs as a process on a real file system: how names are found and how the
// edit file is replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

// The fixed seed gives the same bytes at each call, so several edit files in one test start out
// equal and only the one that a run rewrites comes to differ.
std::string makeEditText() {
  return toText(makeEditFile(3));
}

// A directory with a data file, in which the program is run.
struct WorkDir {
  TempDir dir;
  // One setting is enough to give a successful run something to write into the edit file.
  WorkDir() { writeFile(dir / "SET.DAT", "tab = 8\n"); }

  // Answers both prompts. The data file is typed as "set", so each run also relies on SET.DAT
  // being found without its extension and in another case.
  ProcessResult run(const std::string& editName) const {
    return runCustomizer(editName + "\nset\n", dir.path());
  }
};

// True when `after` is `before` customised: rewritten inside the field map only.
bool customised(const std::string& before, const std::string& after) {
  const Bytes b = toBytes(before), a = toBytes(after);
  // An untouched file has no change outside the map either, so the two must also differ for the
  // run to count as having customised it.
  return a.size() == kEditFileLength && a != b && changesOutsideFieldMap(b, a).empty();
}

TEST(NameLookup, FindsTheFileWhateverTheCaseOfItsName) {
  // Each spelling gets a directory of its own, so there is just one file to match.
  for (const std::string name : {"ed.ary", "ED.ARY", "Ed.Ary"}) {
    WorkDir work;
    const std::string before = makeEditText();
    writeFile(work.dir / name, before);
    const ProcessResult result = work.run("ed");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(customised(before, readFile(work.dir / name))) << name;
    // The two entries are the data file and the edit file: the replacement leaves no temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.dir.path()), fs::directory_iterator()), 2);
  }
}

TEST(NameLookup, FindsEachComponentOfAPath) {
  WorkDir work;
  fs::create_directories(work.dir / "Games" / "editor");
  const std::string before = makeEditText();
  writeFile(work.dir / "Games" / "editor" / "ed.ary", before);
  // Both folders are typed in another case than they have on disk, so matching the last component
  // alone would not find the file.
  const ProcessResult result = work.run((work.dir / "games" / "Editor" / "ed").string());
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(customised(before, readFile(work.dir / "Games" / "editor" / "ed.ary")));
}

// Both files match "ed" when case is ignored. The run must stop with ENOTUNIQ as its status
// instead of picking one of them.
TEST(NameLookup, SeveralInexactMatchesAreRefused) {
  WorkDir work;
  writeFile(work.dir / "ed.ary", makeEditText());
  writeFile(work.dir / "Ed.Ary", makeEditText());
  const ProcessResult result = work.run("ed");
  EXPECT_TRUE(result.out.ends_with("\r\n\r\nE error ")) << result.out;
  EXPECT_EQ(result.status, ENOTUNIQ);
}

// Typed names that find a file through the names tried after the first; and
// names that found a file before and still find that one.
struct LookupCase : NamedCase {
  // Edit files, by their paths in the directory.
  std::vector<std::string> editFiles;
  // The folder the program runs in, inside the directory.
  std::string workIn;
  // The answers to the two prompts, looked up from `workIn`: run in "sub", "../ed" leads to ED.ARY
  // in the folder above.
  std::string editName;
  std::string dataName;
  // The one of editFiles that the run rewrites.
  std::string customised;
};

class NamesToTry : public testing::TestWithParam<LookupCase> {};

TEST_P(NamesToTry, FindTheFile) {
  const LookupCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "SET.DAT", "tab = 8\n");
  // An empty `workIn` means the directory itself, for which there is nothing to create.
  fs::create_directories(dir / c.workIn);
  std::vector<std::string> before;
  for (const std::string& path : c.editFiles) {
    fs::create_directories((dir / path).parent_path());
    before.push_back(makeEditText());
    writeFile(dir / path, before.back());
  }
  const ProcessResult result = runCustomizer(c.editName + "\n" + c.dataName + "\n", dir / c.workIn);
  EXPECT_EQ(result.status, 0) << result.out;
  for (std::size_t i = 0; i < c.editFiles.size(); ++i) {
    const std::string after = readFile(dir / c.editFiles[i]);
    // Each edit file is checked, not just the expected one: in AnExactNameStillWins, ED must be
    // rewritten and ED.ARY must stay as it was.
    EXPECT_EQ(customised(before[i], after), c.editFiles[i] == c.customised) << c.editFiles[i];
  }
}

// Where two files could be meant, the name as typed goes before the one derived from it: "./ed"
// takes ED although ED.ARY exists, and "ed." takes "ED." although ED exists.
INSTANTIATE_TEST_SUITE_P(
    NameLookup, NamesToTry,
    testing::Values(
        LookupCase{"DotSlashGetsTheExtension", {"ED.ARY"}, "", "./ed", "./set", "ED.ARY"},
        LookupCase{"DotDotSlashGetsTheExtension", {"ED.ARY"}, "sub", "../ed", "../set", "ED.ARY"},
        LookupCase{"ADotInAFolderName", {"old.v2/ed.ary"}, "", "old.v2/ed", "set", "old.v2/ed.ary"},
        LookupCase{"AFinalDotMeansNoExtension", {"ED"}, "", "ed.", "set", "ED"},
        LookupCase{"AnExactNameStillWins", {"ED", "ED.ARY"}, "", "./ed", "set", "ED"},
        LookupCase{"AnExactNameWithAFinalDotStillWins", {"ED.", "ED"}, "", "ed.", "set", "ED."},
        LookupCase{
            "ANameFoundWithoutRegardToCaseStillWins", {"ed", "ED.ARY"}, "", "./ed", "set", "ed"}),
    kCaseName);

TEST(EditFileRun, ReplacementKeepsThePermissionBits) {
  WorkDir work;
  const std::string before = makeEditText();
  writeFile(work.dir / "ED.ARY", before);
  // Mode 0604 gives others a right that the group lacks, which a newly created file would hardly
  // have by chance, so the bits must come from the old file.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  fs::permissions(work.dir / "ED.ARY", mode);
  const ProcessResult result = work.run("ed");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(customised(before, readFile(work.dir / "ED.ARY")));
  EXPECT_EQ(fs::status(work.dir / "ED.ARY").permissions(), mode);
}

TEST(EditFileRun, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  WorkDir work;
  fs::create_directory(work.dir / "store");
  const std::string before = makeEditText();
  writeFile(work.dir / "store" / "real.ary", before);
  // The link's text is relative to the folder that holds the link.
  fs::create_symlink("store/real.ary", work.dir / "ED.ARY");
  const ProcessResult result = work.run("ed");
  EXPECT_EQ(result.status, 0) << result.out;
  // Renaming a new file over ED.ARY itself would turn the link into a plain file, so both the link
  // and its text are checked before the target's contents.
  EXPECT_TRUE(fs::is_symlink(work.dir / "ED.ARY"));
  EXPECT_EQ(fs::read_symlink(work.dir / "ED.ARY"), "store/real.ary");
  EXPECT_TRUE(customised(before, readFile(work.dir / "store" / "real.ary")));
  // One entry means that no temporary file stays beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(work.dir / "store"), fs::directory_iterator()), 1);
}

}  // namespace
