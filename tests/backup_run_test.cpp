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

#include <filesystem>
#include <string>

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
  ProcessResult apply(const std::function<void()>& inChild = {}) const {
    return StartedRun("", dir_.path(), inChild, {"--backup", "--clear-keys", "ed", "set"}, true)
        .finish();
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

// A backup is no more readable than its file: a user whom the file's ACL bars
// is barred from the backup too, and a file of another user backed up by root
// stays that user's, with its mode and times.
TEST(Backup, IsGuardedAndDatedAsItsFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  BackupFolder folder;
  const fs::path edit = folder / "ED.ARY";
  const std::string acl = accessAcl(kBarredUser, 0);
  if (setxattr(edit.c_str(), kAccessAclName, acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs here";
  ASSERT_EQ(chown(edit.c_str(), kOwner, kGroup), 0);
  const timespec times[] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, edit.c_str(), times, 0), 0);
  struct stat before;
  ASSERT_EQ(::stat(edit.c_str(), &before), 0);
  const ProcessResult result = folder.apply();
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path backup = folder / "ED.ARY~";
  EXPECT_EQ(readFile(backup), kOld);
  struct stat kept;
  ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, kOwner);
  EXPECT_EQ(kept.st_gid, kGroup);
  EXPECT_EQ(kept.st_mode, before.st_mode);
  EXPECT_EQ(kept.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(aclOf(backup), acl);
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
