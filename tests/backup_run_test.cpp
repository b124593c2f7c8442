// The backup as a process keeps it: the old file itself where the new one
// takes the name, as guarded as the edit file (its owner, group, mode, ACL and
// times), never written through a link of its name, and a write error under a
// file size limit; and output to a closed pipe is a
// failure that the shell form reports, after a write-back that stands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/edit_file_fixture.h"
#include "tests/file_metadata.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOwner = 12345;
constexpr gid_t kGroup = 23456;
constexpr uid_t kBarredUser = 1001;

const std::string kOld = toText(makeEditFile(3));

// A folder with the edit file and a data file that changes it.
class BackupFolder {
 public:
  BackupFolder() {
    writeFile(dir_ / "ED.ARY", kOld);
    writeFile(dir_ / "SET.DAT", "tab = 8\n");
  }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  const fs::path& path() const { return dir_.path(); }
  ino_t inode(const std::string& name) const {
    struct stat facts;
    return ::lstat((dir_ / name).c_str(), &facts) == 0 ? facts.st_ino : 0;
  }
  ProcessResult apply(const std::function<void()>& inChild = {},
                      const std::string& backup = "--backup") const {
    return StartedRun("", dir_.path(), inChild, {backup, "--clear-keys", "ed", "set"}, true)
        .finish();
  }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  TempDir dir_;
};

std::string aclOf(const fs::path& path) {
  std::string value(256, '\0');
  const ssize_t length = getxattr(path.c_str(), kAccessAclName, value.data(), value.size());
  value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return value;
}

struct GuardCase : NamedCase {
  std::string option;
  std::string backup;
  // The edit file has a second name, LINK.ARY, and is written in place, with
  // the backup a copy.
  bool secondLink = false;
};

class GuardedBackup : public testing::TestWithParam<GuardCase> {};

// A backup is no more readable than its file: a user whom the file's ACL bars
// is barred from the backup too, and a file of another user backed up by root
// stays that user's, with its mode and times; on every road, by every name.
TEST_P(GuardedBackup, IsGuardedAndDatedAsItsFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  BackupFolder folder;
  const fs::path edit = folder / "ED.ARY";
  if (GetParam().secondLink) fs::create_hard_link(edit, folder / "LINK.ARY");
  const std::string acl = accessAcl(kBarredUser, 0);
  if (setxattr(edit.c_str(), kAccessAclName, acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs here";
  ASSERT_EQ(chown(edit.c_str(), kOwner, kGroup), 0);
  const timespec times[] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, edit.c_str(), times, 0), 0);
  struct stat before;
  ASSERT_EQ(::stat(edit.c_str(), &before), 0);
  const ProcessResult result = folder.apply({}, GetParam().option);
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path backup = folder / GetParam().backup;
  EXPECT_EQ(readFile(backup), kOld);
  struct stat kept;
  ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, kOwner);
  EXPECT_EQ(kept.st_gid, kGroup);
  EXPECT_EQ(kept.st_mode, before.st_mode);
  EXPECT_EQ(kept.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(aclOf(backup), acl);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GuardedBackup,
    testing::Values(GuardCase{"Simple", "--backup", "ED.ARY~"},
                    GuardCase{"Numbered", "--backup=numbered", "ED.ARY.~1~"},
                    GuardCase{"SimpleCopyInPlace", "--backup", "ED.ARY~", true},
                    GuardCase{"NumberedCopyInPlace", "--backup=numbered", "ED.ARY.~1~", true}),
    kCaseName);

struct NamingCase : NamedCase {
  std::string option;
  // Files beside the edit file before the run.
  std::vector<std::string> present;
  // The name the backup takes.
  std::string backup;
};

class BackupNames : public testing::TestWithParam<NamingCase> {};

// Numbered backups take one past the highest number beside the file, and
// replace nothing; existing numbers a backup where a numbered one is there.
// Every other file stays as it was, but for a simple backup that is replaced.
TEST_P(BackupNames, AreChosenAsCpChoosesThem) {
  const NamingCase& c = GetParam();
  BackupFolder folder;
  for (const std::string& name : c.present)
    writeFile(folder / name, "present " + name);
  const ino_t old = folder.inode("ED.ARY");
  const ProcessResult result = folder.apply({}, c.option);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(folder / c.backup), kOld);
  EXPECT_EQ(folder.inode(c.backup), old);
  std::vector<std::string> expected = {"ED.ARY", "SET.DAT", c.backup};
  for (const std::string& name : c.present) {
    if (name == c.backup) continue;
    expected.push_back(name);
    EXPECT_EQ(readFile(folder / name), "present " + name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BackupNames,
    testing::Values(
        NamingCase{"NumberedFirst", "--backup=numbered", {}, "ED.ARY.~1~"},
        NamingCase{"NumberedSecond", "--backup=numbered", {"ED.ARY.~1~"}, "ED.ARY.~2~"},
        NamingCase{
            "NumberedPastAGap", "--backup=numbered", {"ED.ARY.~1~", "ED.ARY.~9~"}, "ED.ARY.~10~"},
        NamingCase{
            "NumberedBesideNamesThatAreNoNumbers",
            "--backup=numbered",
            {"ED.ARY~", "ED.ARY.~~", "ED.ARY.~2x~", "ED.ARY.~-3~", "OTHER.ARY.~4~", "ED.ARY.~5"},
            "ED.ARY.~1~"},
        NamingCase{"ExistingWithNone", "--backup=existing", {}, "ED.ARY~"},
        NamingCase{"ExistingWithASimpleOne", "--backup=existing", {"ED.ARY~"}, "ED.ARY~"},
        NamingCase{"ExistingWithANumberedOne",
                   "--backup=existing",
                   {"ED.ARY~", "ED.ARY.~2~"},
                   "ED.ARY.~3~"},
        NamingCase{"ASuffixThatIsNoKind", "--backup=.numbered", {}, "ED.ARY.numbered"}),
    kCaseName);

// A backup that cannot be kept names the name it tried, and nothing is written.
TEST(Backup, ThatFailsNamesTheBackupItTried) {
  // The edit file's name fits, its backup's is too long for the file system.
  const std::string name = std::string(248, 'e') + ".ary";
  for (const auto& [option, backup] : std::vector<std::pair<std::string, std::string>>{
           {"--backup=.bak", name + ".bak"}, {"--backup=numbered", name + ".~1~"}}) {
    SCOPED_TRACE(option);
    TempDir dir;
    writeFile(dir / name, kOld);
    writeFile(dir / "SET.DAT", "tab = 8\n");
    const ProcessResult result =
        StartedRun("", dir.path(), {}, {option, "--clear-keys", name, "set"}, true).finish();
    EXPECT_EQ(result.status, ENAMETOOLONG);
    EXPECT_EQ(result.err, "customizer: " + name + ": no backup can be kept as " + backup +
                              " beside it: " + std::strerror(ENAMETOOLONG) + "\n");
    EXPECT_EQ(readFile(dir / name), kOld);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  }
}

// Where the new file takes the name by an exchange, the old file is not copied
// but kept: the backup is its inode, and the edit file a new one.
TEST(Backup, IsTheOldFileItselfOnTheAtomicRoad) {
  BackupFolder folder;
  const ino_t old = folder.inode("ED.ARY");
  const ProcessResult result = folder.apply();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(folder / "ED.ARY~"), kOld);
  EXPECT_EQ(folder.inode("ED.ARY~"), old);
  EXPECT_NE(folder.inode("ED.ARY"), old);
}

struct LinkCase : NamedCase {
  std::function<void(const fs::path& backup, const fs::path& other)> link;
};

class BackupThroughALink : public testing::TestWithParam<LinkCase> {};

// An older backup's name that is a link to another file: the backup takes the
// name, and that file stays as it was.
TEST_P(BackupThroughALink, LeavesTheLinkedFileAsItWas) {
  BackupFolder folder;
  const fs::path other = folder / "OTHER";
  writeFile(other, "someone's own");
  GetParam().link(folder / "ED.ARY~", other);
  const ProcessResult result = folder.apply();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(other), "someone's own");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "ED.ARY~")));
  EXPECT_EQ(readFile(folder / "ED.ARY~"), kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Links, BackupThroughALink,
    testing::Values(LinkCase{"HardLink",
                             [](const fs::path& backup, const fs::path& other) {
                               fs::create_hard_link(other, backup);
                             }},
                    LinkCase{"SymbolicLink",
                             [](const fs::path& backup, const fs::path& other) {
                               fs::create_symlink(other.filename(), backup);
                             }}),
    kCaseName);

struct SizeLimitCase : NamedCase {
  // The edit file has a second name, LINK.ARY, and is written in place.
  bool secondLink;
  // What fails first: the backup's copy (in place), or the new file.
  std::string failure;
};

class OverTheFileSizeLimit : public testing::TestWithParam<SizeLimitCase> {};

// Over the file size limit, a backup is a write error with its status, not an
// end by SIGXFSZ; nothing is written and no temporary file is left.
TEST_P(OverTheFileSizeLimit, IsAWriteError) {
  BackupFolder folder;
  std::vector<std::string> usersFiles = {"ED.ARY", "SET.DAT"};
  if (GetParam().secondLink) {
    fs::create_hard_link(folder / "ED.ARY", folder / "LINK.ARY");
    usersFiles = {"ED.ARY", "LINK.ARY", "SET.DAT"};
  }
  const ProcessResult result = folder.apply([] {
    const rlimit limit{8192, 8192};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  });
  EXPECT_EQ(result.status, EFBIG) << result.err;
  EXPECT_NE(result.err.find(GetParam().failure), std::string::npos) << result.err;
  EXPECT_EQ(readFile(folder / "ED.ARY"), kOld);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, usersFiles);
}

INSTANTIATE_TEST_SUITE_P(Roads, OverTheFileSizeLimit,
                         testing::Values(SizeLimitCase{"InPlace", true, "no backup can be kept"},
                                         SizeLimitCase{"Atomic", false, "ed: File too large"}),
                         kCaseName);

// Apply's report to a pipe that nobody reads: status 1 and the reason on
// standard error, after the write-back, which stands; no end by SIGPIPE.
TEST(ClosedOutputPipe, IsAWriteErrorAfterTheWriteBack) {
  BackupFolder folder;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  close(pipeEnds[0]);
  const ProcessResult result = StartedRun(
                                   "", folder.path(),
                                   [&] {
                                     if (dup2(pipeEnds[1], 1) != 1) _exit(126);
                                   },
                                   {"--clear-keys", "ed", "set"}, true)
                                   .finish();
  close(pipeEnds[1]);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("customizer: write error: "), std::string::npos) << result.err;
  EXPECT_NE(readFile(folder / "ED.ARY"), kOld);
}

}  // namespace
