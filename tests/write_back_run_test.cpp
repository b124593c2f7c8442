// Whole runs as processes that try the write-back's promises as an unlucky or a
// hostile user would: runs at once on one file, the edit file swapped during a
// run, files shared with other users or other links, odd files, a folder path
// longer than PATH_MAX, and a file size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "tests/edit_file_fixture.h"
#include "tests/file_metadata.h"
#include "tests/other_user.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

// Users and groups that need not exist by name.
constexpr uid_t kOwner = 12345;
constexpr gid_t kSharedGroup = 23456;

const std::string kSettings = "tab = 8\n";

// How long a run may take before it is taken to hang, however busy the machine.
constexpr auto kHangLimit = std::chrono::minutes(1);

std::string editText(unsigned seed = 3) {
  return toText(makeEditFile(seed));
}

// True when `after` is `before` customised: rewritten inside the field map only.
bool customised(const std::string& before, const std::string& after) {
  const Bytes b = toBytes(before), a = toBytes(after);
  return a.size() == kEditFileLength && a != b && changesOutsideFieldMap(b, a).empty();
}

// What a folder holds: each name with the contents of its file, the target of
// its link, or its kind.
std::map<std::string, std::string> contentsOf(const fs::path& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = readFile(entry.path());
    } else {
      contents[name] = entry.is_fifo() ? "FIFO" : "folder";
    }
  }
  return contents;
}

// The new process becomes kOtherUser, a member of kSharedGroup.
void becomeTheOtherUserInTheSharedGroup() {
  const gid_t groups[] = {kSharedGroup};
  becomeTheOtherUser(groups);
}

// A run whose data file is a FIFO: it waits there after its load, while the test
// acts on the folder.
class RunWaitingOnItsDataFile {
 public:
  explicit RunWaitingOnItsDataFile(const fs::path& dir) : dir_(dir) {
    EXPECT_EQ(mkfifo((dir / "SET.DAT").c_str(), 0600), 0);
    run_ = std::make_unique<StartedRun>("ed\nset\n", dir);
    // The FIFO opens for writing once the run has opened it for reading.
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while ((writer_ = ::open((dir / "SET.DAT").c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           errno == ENXIO && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(writer_, 0) << "the run never opened its data file";
  }

  // Lets the run read its data file and end.
  ProcessResult finish() {
    if (writer_ >= 0) {
      EXPECT_EQ(write(writer_, kSettings.data(), kSettings.size()),
                static_cast<ssize_t>(kSettings.size()));
      ::close(writer_);
    }
    return run_->finish();
  }

 private:
  fs::path dir_;
  std::unique_ptr<StartedRun> run_;
  int writer_ = -1;
};

// Eight runs at once on one edit file, each setting another place: each run
// loads what the one before it wrote, so no change is lost.
TEST(ParallelRuns, EightRunsAtOnceLoseNoChange) {
  struct Setting {
    const char* line;
    std::size_t offset;
    std::uint8_t value;
  };
  const Setting settings[] = {{"tab = 8", 0x25FE, 0x07},      {"insert = 1", 0x2600, 0xFF},
                              {"indent = 1", 0x25FF, 0xFF},   {"blink = 1", 0x260C, 0xFF},
                              {"color = 5", 0x2607, 0x05},    {"bcolor = &12", 0x2609, 0x12},
                              {"fcolor = &34", 0x260A, 0x34}, {"ccolor = &56", 0x260B, 0x56}};
  TempDir dir;
  Bytes start = makeEditFile(21);
  for (const Setting& s : settings)
    start[s.offset] = 0x01;
  for (std::size_t i = 0; i < std::size(settings); ++i)
    writeFile(dir / ("SET" + std::to_string(i) + ".DAT"), std::string(settings[i].line) + "\n");
  constexpr int kTrials = 50;
  int lost = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    writeFile(dir / "ED.ARY", toText(start));
    std::vector<std::unique_ptr<StartedRun>> runs;
    for (std::size_t i = 0; i < std::size(settings); ++i)
      runs.push_back(
          std::make_unique<StartedRun>("ed\nset" + std::to_string(i) + "\n", dir.path()));
    for (auto& run : runs) {
      const ProcessResult result = run->finish();
      EXPECT_EQ(result.status, 0) << result.out;
    }
    const std::string after = readFile(dir / "ED.ARY");
    for (const Setting& s : settings) {
      const bool kept = static_cast<std::uint8_t>(after[s.offset]) == s.value;
      EXPECT_TRUE(kept) << "trial " << trial << ": " << s.line;
      lost += !kept;
    }
  }
  EXPECT_EQ(contentsOf(dir.path()).size(), std::size(settings) + 1);
  std::cout << "parallel runs: " << kTrials << " trials of " << std::size(settings)
            << " runs, changes lost: " << lost << "\n";
}

struct SwapCase : NamedCase {
  // The name under which the file that the run loads for "ed" lies.
  const char* loadedName;
  // What happens in the folder while the run waits on its data file.
  std::function<void(const fs::path&)> duringTheRun;
  int status;
  std::string endsWith;
};

class ChangesDuringTheRun : public testing::TestWithParam<SwapCase> {};

// The file that was loaded is the file that is written, or nothing is written.
TEST_P(ChangesDuringTheRun, NeverReachAnotherFile) {
  const SwapCase& c = GetParam();
  TempDir dir;
  const std::string before = editText();
  writeFile(dir / c.loadedName, before);
  writeFile(dir / "TARGET.ARY", editText(8));
  RunWaitingOnItsDataFile run(dir.path());
  c.duringTheRun(dir.path());
  std::map<std::string, std::string> expected = contentsOf(dir.path());
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.status, c.status);
  EXPECT_TRUE(result.out.ends_with(c.endsWith)) << result.out;
  std::map<std::string, std::string> after = contentsOf(dir.path());
  if (c.status == 0) {
    EXPECT_TRUE(customised(before, after[c.loadedName]));
    after[c.loadedName] = expected[c.loadedName];
  }
  EXPECT_EQ(after, expected);
}

void putInPlace(const fs::path& dir, const std::function<void(const fs::path&)>& make) {
  make(dir / "NEW");
  fs::rename(dir / "NEW", dir / "ED.ARY");
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, ChangesDuringTheRun,
    testing::Values(SwapCase{"ASymbolicLinkPutInPlace", "ED.ARY",
                             [](const fs::path& dir) {
                               putInPlace(dir, [](const fs::path& p) {
                                 fs::create_symlink("TARGET.ARY", p);
                               });
                             },
                             kFileReplacedError, "write error\r\n"},
                    SwapCase{"AnotherFilePutInPlace", "ED.ARY",
                             [](const fs::path& dir) {
                               putInPlace(dir,
                                          [](const fs::path& p) { writeFile(p, editText(9)); });
                             },
                             kFileReplacedError, "write error\r\n"},
                    SwapCase{"TheFileRemoved", "ED.ARY",
                             [](const fs::path& dir) { fs::remove(dir / "ED.ARY"); }, ENOENT,
                             "write error\r\n"},
                    SwapCase{"ANameOfAnotherCaseCreated", "ed.ary",
                             [](const fs::path& dir) { writeFile(dir / "ED.ARY", editText(9)); }, 0,
                             "Function complete!!\r\n"}),
    kCaseName);

// Another program flips the edit name between a copy of an edit file and a link
// to a file of the user's, all through the runs. A run that finds the link at
// its load edits what it finds there (here no edit file: a Data error); a run
// that loaded the copy never writes through a link put there later.
TEST(FlippingName, BetweenACopyAndALinkNeverLetsARunReachTheLinksTarget) {
  TempDir dir;
  const std::string target = "the user's own file, not an edit file\n";
  writeFile(dir / "TARGET", target);
  writeFile(dir / "SET.DAT", kSettings);
  std::atomic<bool> flipping = true;
  std::thread flipper([&] {
    const std::string copy = editText();
    while (flipping) {
      putInPlace(dir.path(), [](const fs::path& p) { fs::create_symlink("TARGET", p); });
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      putInPlace(dir.path(), [&](const fs::path& p) { writeFile(p, copy); });
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  std::map<std::string, int> outcomes;
  constexpr int kRuns = 100;
  for (int i = 0; i < kRuns; ++i) {
    const ProcessResult result = StartedRun("ed\nset\n", dir.path()).finish();
    const std::size_t lastLine = result.out.rfind('\n', result.out.size() - 3);
    ++outcomes[result.out.substr(lastLine + 1) + " (" + std::to_string(result.status) + ")"];
    EXPECT_EQ(readFile(dir / "TARGET"), target) << "run " << i;
  }
  flipping = false;
  flipper.join();
  std::cout << "runs while the name flips: " << kRuns;
  for (const auto& [end, count] : outcomes)
    std::cout << ", " << count << " ending " << testing::PrintToString(end);
  std::cout << "\n";
}

// What the write-back must keep of a file: all but its contents.
struct Kept {
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
  std::map<std::string, std::string> attributes;
  friend bool operator==(const Kept&, const Kept&) = default;
};

Kept keptOf(const fs::path& path, ino_t& inode) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  inode = info.st_ino;
  Kept kept{info.st_uid, info.st_gid, info.st_mode, info.st_nlink, {}};
  std::string names(4096, '\0');
  const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
  names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  for (std::size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
    const std::string name = names.c_str() + start;
    std::string value(4096, '\0');
    const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    kept.attributes[name] = value;
  }
  return kept;
}

struct KeptCase : NamedCase {
  // Makes ED.ARY (already written, mode 0644) and its folder what the case needs;
  // false when this system cannot.
  std::function<bool(const fs::path&)> setUp;
  // Run as kOtherUser; needs root to set up.
  bool asTheOtherUser;
  // The file is written in place rather than replaced by a new one.
  bool inPlace;
};

class SharedAndSpecialFiles : public testing::TestWithParam<KeptCase> {};

TEST_P(SharedAndSpecialFiles, KeepOwnerGroupModeLinksAndAttributes) {
  const KeptCase& c = GetParam();
  if (c.asTheOtherUser && geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  TempDir dir;
  const std::string before = editText();
  writeFile(dir / "ED.ARY", before);
  writeFile(dir / "SET.DAT", kSettings);
  fs::permissions(dir / "ED.ARY", static_cast<fs::perms>(0644));
  if (!c.setUp(dir.path())) GTEST_SKIP() << "this file system cannot make the case";
  ino_t inodeBefore, inodeAfter;
  const Kept keptBefore = keptOf(dir / "ED.ARY", inodeBefore);
  std::map<std::string, std::string> expected = contentsOf(dir.path());
  const ProcessResult result =
      StartedRun("ed\nset\n", dir.path(),
                 c.asTheOtherUser ? becomeTheOtherUserInTheSharedGroup : nullptr)
          .finish();
  if (result.status == kNoOtherUser) GTEST_SKIP() << "the other user cannot run the program";
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string after = readFile(dir / "ED.ARY");
  EXPECT_TRUE(customised(before, after));
  EXPECT_EQ(keptOf(dir / "ED.ARY", inodeAfter), keptBefore);
  EXPECT_EQ(inodeAfter == inodeBefore, c.inPlace);
  // Nothing new beside it; a link's target or a second link shows the new contents.
  std::map<std::string, std::string> contents = contentsOf(dir.path());
  for (auto& [name, text] : expected) {
    if (text == before) text = after;
  }
  EXPECT_EQ(contents, expected);
}

bool giveTo(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
  return ::chown(path.c_str(), owner, group) == 0 && ::chmod(path.c_str(), mode) == 0;
}

bool addSecondLink(const fs::path& dir) {
  fs::create_hard_link(dir / "ED.ARY", dir / "OTHER.ARY");
  return true;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedAndSpecialFiles,
    testing::Values(
        KeptCase{"AGroupFileOfAnotherUserInASharedFolder",
                 [](const fs::path& dir) {
                   return giveTo(dir, kOwner, kSharedGroup, 02770) &&
                          giveTo(dir / "ED.ARY", kOwner, kSharedGroup, 0660) &&
                          giveTo(dir / "SET.DAT", kOwner, kSharedGroup, 0660);
                 },
                 true, true},
        KeptCase{"AFolderInWhichNoFileCanBeCreated",
                 [](const fs::path& dir) {
                   return giveTo(dir / "ED.ARY", kOtherUser, kOtherUser, 0644) &&
                          giveTo(dir, kOtherUser, kOtherUser, 0555);
                 },
                 true, true},
        KeptCase{"AnAclAndAnAttribute",
                 [](const fs::path& dir) {
                   const std::string acl = accessAcl(kOwner, 6);
                   const fs::path path = dir / "ED.ARY";
                   return setxattr(path.c_str(), kAccessAclName, acl.data(), acl.size(), 0) == 0 &&
                          setxattr(path.c_str(), "user.origin", "kept", 4, 0) == 0;
                 },
                 false, false},
        KeptCase{"ASecondHardLink", addSecondLink, false, true},
        KeptCase{"SetGroupIdMode2775",
                 [](const fs::path& dir) { return ::chmod((dir / "ED.ARY").c_str(), 02775) == 0; },
                 false, false},
        KeptCase{"SetUserIdMode4755",
                 [](const fs::path& dir) { return ::chmod((dir / "ED.ARY").c_str(), 04755) == 0; },
                 false, false},
        KeptCase{"ALinkToANameOf255Bytes",
                 [](const fs::path& dir) {
                   const std::string name = std::string(NAME_MAX - 4, 'e') + ".ary";
                   fs::rename(dir / "ED.ARY", dir / name);
                   fs::create_symlink(name, dir / "ED.ARY");
                   return true;
                 },
                 false, false}),
    kCaseName);

struct OddCase : NamedCase {
  // Makes ED.ARY; returns a descriptor to close after the run, or -1.
  std::function<int(const fs::path&)> make;
  int status;
};

class OddEditFiles : public testing::TestWithParam<OddCase> {};

// Anything but a regular file is refused at once and left as it is.
TEST_P(OddEditFiles, AreRefusedWithoutWaiting) {
  const OddCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "SET.DAT", kSettings);
  const int held = c.make(dir.path());
  const auto expected = contentsOf(dir.path());
  StartedRun run("ed\nset\n", dir.path());
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(run.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (info.si_pid == 0) {
    ADD_FAILURE() << "the run still waits after a minute";
    kill(run.pid(), SIGKILL);
  }
  const ProcessResult result = run.finish();
  if (held >= 0) ::close(held);
  EXPECT_TRUE(result.out.ends_with("\r\n\r\nE error ")) << result.out;
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(contentsOf(dir.path()), expected);
}

int makeFifo(const fs::path& dir) {
  EXPECT_EQ(mkfifo((dir / "ED.ARY").c_str(), 0600), 0);
  return -1;
}

INSTANTIATE_TEST_SUITE_P(Files, OddEditFiles,
                         testing::Values(OddCase{"AFifo", makeFifo, EINVAL},
                                         OddCase{"AFifoWithAWriter",
                                                 [](const fs::path& dir) {
                                                   makeFifo(dir);
                                                   const int fd =
                                                       ::open((dir / "ED.ARY").c_str(), O_RDWR);
                                                   const std::string text = editText();
                                                   EXPECT_EQ(write(fd, text.data(), text.size()),
                                                             static_cast<ssize_t>(text.size()));
                                                   return fd;
                                                 },
                                                 EINVAL},
                                         OddCase{"AFolder",
                                                 [](const fs::path& dir) {
                                                   fs::create_directory(dir / "ED.ARY");
                                                   return -1;
                                                 },
                                                 EISDIR}),
                         kCaseName);

// Every regular file under `dir`, by its path there, with its contents.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && !entry.is_symlink())
      files[fs::relative(entry.path(), dir).string()] = readFile(entry.path());
  }
  return files;
}

// The status of a new process that cannot mount here.
constexpr int kCannotMount = 125;

// The new process mounts in a namespace of its own, which ends with it.
void inOwnMounts(const std::function<int()>& mountAll) {
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || mountAll() != 0)
    _exit(kCannotMount);
}

struct PromiseCase : NamedCase {
  // Makes the files under the folder; false when this system cannot make the case.
  std::function<bool(const fs::path&)> setUp;
  // Called in the new process just before the program starts, given the folder.
  std::function<void(const fs::path&)> inChild;
  // The names the program is given, relative to the folder, where it runs.
  std::vector<std::string> names;
  int status;
  // What the run says, on standard output or standard error.
  std::string says;
  // The file that comes out customised, if any; every other file stays as it was.
  std::string written;
};

class WriteBackPromises : public testing::TestWithParam<PromiseCase> {};

TEST_P(WriteBackPromises, HoldOrTheRunFailsTouchingNothing) {
  const PromiseCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "SET.DAT", kSettings);
  if (!c.setUp(dir.path())) GTEST_SKIP() << "this system cannot make the case";
  std::map<std::string, std::string> expected = filesUnder(dir.path());
  const fs::path folder = dir.path();
  // The run empties the key areas as the dialogue does.
  std::vector<std::string> args = {"--clear-keys"};
  args.insert(args.end(), c.names.begin(), c.names.end());
  const ProcessResult result =
      StartedRun("", folder, c.inChild ? [&] { c.inChild(folder); } : std::function<void()>(), args)
          .finish();
  if (result.status == kCannotMount) GTEST_SKIP() << "mounting is refused here";
  EXPECT_EQ(result.status, c.status);
  EXPECT_NE((result.out + result.err).find(c.says), std::string::npos) << result.out << result.err;
  std::map<std::string, std::string> after = filesUnder(dir.path());
  if (!c.written.empty()) {
    EXPECT_TRUE(customised(editText(), after[c.written])) << c.written;
    expected[c.written] = after[c.written];
  }
  EXPECT_EQ(after, expected);
}

// A private folder of the one running, and a sticky folder everyone may write,
// owned by `sharedOwner`, with a link of `linkOwner` to the private edit file.
bool linkInAStickyFolder(const fs::path& dir, uid_t sharedOwner, uid_t linkOwner) {
  if (geteuid() != 0) return false;
  fs::create_directory(dir / "private");
  writeFile(dir / "private" / "ED.ARY", editText());
  fs::create_directory(dir / "shared");
  fs::create_symlink("../private/ED.ARY", dir / "shared" / "ED.ARY");
  return ::chmod((dir / "private").c_str(), 0700) == 0 &&
         ::chown((dir / "shared").c_str(), sharedOwner, sharedOwner) == 0 &&
         ::chmod((dir / "shared").c_str(), 01777) == 0 &&
         ::lchown((dir / "shared" / "ED.ARY").c_str(), linkOwner, linkOwner) == 0;
}

// The same with the link in a middle part of the name: shared/sub, a link of
// `linkOwner` to the private folder.
bool folderLinkInAStickyFolder(const fs::path& dir, uid_t sharedOwner, uid_t linkOwner) {
  if (geteuid() != 0) return false;
  fs::create_directory(dir / "private");
  writeFile(dir / "private" / "ED.ARY", editText());
  fs::create_directory(dir / "shared");
  fs::create_symlink("../private", dir / "shared" / "sub");
  return ::chmod((dir / "private").c_str(), 0700) == 0 &&
         ::chown((dir / "shared").c_str(), sharedOwner, sharedOwner) == 0 &&
         ::chmod((dir / "shared").c_str(), 01777) == 0 &&
         ::lchown((dir / "shared" / "sub").c_str(), linkOwner, linkOwner) == 0;
}

bool caseTwins(const fs::path& dir, const std::string& one, const std::string& other) {
  for (const std::string& name : {one, other}) {
    fs::create_directories((dir / name).parent_path());
    writeFile(dir / name,
              name.ends_with(".DAT") || name.ends_with(".dat") ? kSettings : editText());
  }
  return true;
}

int mountOverlay(const fs::path& dir) {
  const std::string options = "lowerdir=" + (dir / "lower").string() +
                              ",upperdir=" + (dir / "upper").string() +
                              ",workdir=" + (dir / "work").string();
  return mount("overlay", (dir / "merged").c_str(), "overlay", 0, options.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteBackPromises,
    testing::Values(
        PromiseCase{
            "AnotherUsersLinkInAStickyFolderIsNotFollowed",
            [](const fs::path& dir) { return linkInAStickyFolder(dir, geteuid(), kOtherUser); },
            nullptr,
            {"shared/ed", "set"},
            EACCES,
            ": Permission denied\n",
            ""},
        // Whatever the kernel's own rule (fs.protected_symlinks) says.
        PromiseCase{"AnotherUsersLinkInAMiddlePartInAStickyFolderIsNotFollowed",
                    [](const fs::path& dir) {
                      return folderLinkInAStickyFolder(dir, geteuid(), kOtherUser);
                    },
                    nullptr,
                    {"shared/sub/ED.ARY", "set"},
                    EACCES,
                    ": Permission denied\n",
                    ""},
        // The output file's name is found as the edit file's is.
        PromiseCase{"AnotherUsersLinkInAStickyFolderIsNotFollowedToTheOutputFile",
                    [](const fs::path& dir) {
                      writeFile(dir / "MINE.ARY", editText());
                      return linkInAStickyFolder(dir, geteuid(), kOtherUser);
                    },
                    nullptr,
                    {"-o", "shared/ED.ARY", "mine", "set"},
                    EACCES,
                    "customizer: shared/ED.ARY: Permission denied\n",
                    ""},
        PromiseCase{"TheStickyFolderOwnersLinkIsFollowedToTheOutputFile",
                    [](const fs::path& dir) {
                      writeFile(dir / "MINE.ARY", editText());
                      return linkInAStickyFolder(dir, kOtherUser, kOtherUser);
                    },
                    nullptr,
                    {"-o", "shared/ED.ARY", "mine", "set"},
                    0,
                    "Function complete!!\n",
                    "private/ED.ARY"},
        PromiseCase{
            "TheStickyFolderOwnersLinkIsFollowed",
            [](const fs::path& dir) { return linkInAStickyFolder(dir, kOtherUser, kOtherUser); },
            nullptr,
            {"shared/ed", "set"},
            0,
            "Function complete!!\n",
            "private/ED.ARY"},
        PromiseCase{"AFileMountedOverTheNameIsWrittenInPlace",
                    [](const fs::path& dir) {
                      writeFile(dir / "ED.ARY", editText(9));
                      writeFile(dir / "VOLUME.ARY", editText());
                      return true;
                    },
                    [](const fs::path& dir) {
                      inOwnMounts([&] {
                        return mount((dir / "VOLUME.ARY").c_str(), (dir / "ED.ARY").c_str(),
                                     nullptr, MS_BIND, nullptr);
                      });
                    },
                    {"ed", "set"},
                    0,
                    "Function complete!!\n",
                    "VOLUME.ARY"},
        PromiseCase{"AnOverlaysLowerFileOfTwoLinksIsWrittenAfterItsCopyUp",
                    [](const fs::path& dir) {
                      for (const char* folder : {"lower", "upper", "work", "merged"})
                        fs::create_directory(dir / folder);
                      writeFile(dir / "lower" / "ED.ARY", editText());
                      fs::create_hard_link(dir / "lower" / "ED.ARY", dir / "lower" / "LINK.ARY");
                      return true;
                    },
                    [](const fs::path& dir) { inOwnMounts([&] { return mountOverlay(dir); }); },
                    {"merged/ed", "set"},
                    0,
                    "Function complete!!\n",
                    "upper/ED.ARY"},
        PromiseCase{"CaseTwinDataFilesAreRefused",
                    [](const fs::path& dir) {
                      writeFile(dir / "ED.ARY", editText());
                      return caseTwins(dir, "mine.dat", "MINE.DAT");
                    },
                    nullptr,
                    {"ed", "mine"},
                    ENOTUNIQ,
                    ": more than one file has this name but for case",
                    ""},
        PromiseCase{"CaseTwinEditFilesAreRefused",
                    [](const fs::path& dir) { return caseTwins(dir, "ed.ary", "ED.ARY"); },
                    nullptr,
                    {"ed", "set"},
                    ENOTUNIQ,
                    ": more than one file has this name but for case",
                    ""},
        PromiseCase{"ACaseTwinsRefusalSaysHowToChoose",
                    [](const fs::path& dir) { return caseTwins(dir, "ed.ary", "ED.ARY"); },
                    nullptr,
                    {"ed", "set"},
                    ENOTUNIQ,
                    "; give the name exactly as it is on disk\n",
                    ""},
        PromiseCase{"ANameGivenExactlyIsUsedBesideItsTwin",
                    [](const fs::path& dir) { return caseTwins(dir, "ed.ary", "ED.ARY"); },
                    nullptr,
                    {"ed.ary", "SET.DAT"},
                    0,
                    "Function complete!!\n",
                    "ed.ary"},
        PromiseCase{
            "CaseTwinFoldersAreRefused",
            [](const fs::path& dir) { return caseTwins(dir, "games/ED.ARY", "GAMES/ED.ARY"); },
            nullptr,
            {"games/ed", "set"},
            ENOTUNIQ,
            ": more than one file has this name but for case",
            ""},
        // The case twins are those of the folder the name is in, not its link's.
        PromiseCase{"ALinksCaseTwinIsRefused",
                    [](const fs::path& dir) {
                      fs::create_symlink("sub/ED.ARY", dir / "ED.ARY");
                      return caseTwins(dir, "ed.ary", "sub/ED.ARY");
                    },
                    nullptr,
                    {"ed", "set"},
                    ENOTUNIQ,
                    ": more than one file has this name but for case",
                    ""},
        PromiseCase{"ACaseTwinBesideALinksTargetIsNoTwin",
                    [](const fs::path& dir) {
                      fs::create_symlink("sub/ED.ARY", dir / "ED.ARY");
                      return caseTwins(dir, "sub/ed.ary", "sub/ED.ARY");
                    },
                    nullptr,
                    {"ed", "set"},
                    0,
                    "Function complete!!\n",
                    "sub/ED.ARY"},
        PromiseCase{"ASocketIsRefusedAsNotARegularFile",
                    [](const fs::path& dir) {
                      sockaddr_un address{};
                      address.sun_family = AF_UNIX;
                      const std::string path = (dir / "ED.ARY").string();
                      if (path.size() >= sizeof address.sun_path) return false;
                      path.copy(address.sun_path, path.size());
                      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                      const bool bound =
                          bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                      ::close(fd);
                      return bound;
                    },
                    nullptr,
                    {"ed", "set"},
                    EINVAL,
                    ": not a regular file\n",
                    ""}),
    kCaseName);

// A chain of folders whose path is longer than PATH_MAX, made and removed one
// folder at a time, since no call can take its whole path.
class DeepFolder {
 public:
  explicit DeepFolder(const fs::path& top) {
    const std::string name(200, 'd');
    folders_.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY));
    for (std::size_t length = top.string().size(); length <= PATH_MAX; length += name.size() + 1) {
      EXPECT_EQ(mkdirat(folders_.back(), name.c_str(), 0700), 0);
      folders_.push_back(openat(folders_.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    }
    name_ = name;
  }
  ~DeepFolder() {
    for (const char* file : {"ED.ARY", "SET.DAT"})
      unlinkat(deepest(), file, 0);
    for (std::size_t i = folders_.size() - 1; i > 0; --i) {
      ::close(folders_[i]);
      unlinkat(folders_[i - 1], name_.c_str(), AT_REMOVEDIR);
    }
    ::close(folders_[0]);
  }
  int deepest() const { return folders_.back(); }
  std::size_t pathLength(const fs::path& top) const {
    return top.string().size() + (folders_.size() - 1) * (name_.size() + 1);
  }

  void put(const char* file, const std::string& contents) const {
    const int fd = openat(deepest(), file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
  }
  std::string get(const char* file) const {
    const int fd = openat(deepest(), file, O_RDONLY);
    std::string contents(20000, '\0');
    const ssize_t n = read(fd, contents.data(), contents.size());
    ::close(fd);
    contents.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return contents;
  }

 private:
  std::vector<int> folders_;
  std::string name_;
};

TEST(LongPaths, AnEditFileUnderAFolderPathLongerThanPathMaxIsWritten) {
  TempDir top;
  const DeepFolder deep(top.path());
  ASSERT_GT(deep.pathLength(top.path()), static_cast<std::size_t>(PATH_MAX));
  const std::string before = editText();
  deep.put("ED.ARY", before);
  deep.put("SET.DAT", kSettings);
  const int folder = deep.deepest();
  const ProcessResult result = StartedRun("ed\nset\n", "/", [folder] {
                                 if (fchdir(folder) != 0) _exit(126);
                               }).finish();
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(result.out.ends_with("Function complete!!\r\n")) << result.out;
  EXPECT_TRUE(customised(before, deep.get("ED.ARY")));
}

struct RoadCase : NamedCase {
  std::function<bool(const fs::path&)> setUp;
};

class FileSizeLimit : public testing::TestWithParam<RoadCase> {};

// A write over the limit fails with EFBIG instead of ending the process; the
// file stays as it was on both roads, the in-place one writing back what it wrote.
TEST_P(FileSizeLimit, GivesAWriteError) {
  TempDir dir;
  const std::string before = editText();
  writeFile(dir / "ED.ARY", before);
  writeFile(dir / "SET.DAT", kSettings);
  ASSERT_TRUE(GetParam().setUp(dir.path()));
  const auto expected = contentsOf(dir.path());
  // The limit lies past the first byte that the run changes.
  const ProcessResult result = StartedRun("ed\nset\n", dir.path(), [] {
                                 const rlimit limit{10240, 10240};
                                 if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
                               }).finish();
  EXPECT_EQ(result.status, EFBIG);
  EXPECT_TRUE(result.out.ends_with("bytes free\r\nwrite error\r\n")) << result.out;
  EXPECT_EQ(contentsOf(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Roads, FileSizeLimit,
                         testing::Values(RoadCase{"NewFile", [](const fs::path&) { return true; }},
                                         RoadCase{"InPlaceForASecondLink", addSecondLink}),
                         kCaseName);

}  // namespace
