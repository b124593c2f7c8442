// The edit file is never torn. Every OS file call of a whole run is made to fail
// in turn, on each road the write-back can take; on the atomic roads the process
// is also killed before and after each call and at random moments. After each run
// the file holds its old or its new bytes, and after one more run nothing but the
// user's files lies beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "app/command_line.h"
#include "app/program.h"
#include "console/console.h"
#include "os/platform.h"
#include "os/posix/system.h"
#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/os_faults.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"
#include "writeback/write_policy.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kEditMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
// Writes to files store at most this many bytes at a time, so that a failing
// write can come part way through the edit file.
constexpr std::size_t kWritePiece = 4096;

// One road of the write-back, and what makes the run take it here.
struct Road : NamedCase {
  // Changes the real calls (for a file system that lacks something).
  std::function<OsCalls(OsCalls)> adjust;
  // The edit file has a second name, LINK.ARY.
  bool secondLink = false;
  // Calls that a clean run on this road makes in its write-back.
  std::vector<std::string> writeBackCalls;
  // The call by which the new file takes the name, its last of that name; none
  // in place.
  std::string replacingCall;
  // The run keeps a backup, ED.ARY~.
  bool backup = false;
  // The file system gives no file a second name, so that a backup on the
  // atomic road is a copy of the old file.
  bool noLinks = false;
};

OsCalls asTheyAre(OsCalls calls) {
  return calls;
}

// A file system that refuses chmod, as FAT through FUSE.
OsCalls withoutChmod(OsCalls calls) {
  calls.fchmod = [](int, mode_t) {
    errno = EPERM;
    return -1;
  };
  return calls;
}

const Road kNamed{"NamedNewFile", asTheyAre, false, {"openat to create", "renameat2"}, "renameat2"};
const Road kNoExchange{"NamedNewFileWithoutExchange",
                       withoutRenameFlags,
                       false,
                       {"openat to create", "renameat2", "renameat"},
                       "renameat"};
const Road kSecondLink{"InPlaceForASecondLink", asTheyAre, true, {"pwrite", "fsync"}, ""};
// With a backup: the old file itself where the names are exchanged, else a copy.
const Road kNamedWithBackup{"NamedNewFileWithBackup",  asTheyAre,   false,
                            {"renameat2", "renameat"}, "renameat2", true};
const Road kNoExchangeWithBackup{"NamedNewFileWithoutExchangeWithBackup", withoutRenameFlags, false,
                                 {"renameat2", "linkat", "renameat"},     "renameat",         true};
// A file system without hard links, on which the backup is a copy.
OsCalls withoutRenameFlagsOrLinks(OsCalls calls) {
  calls.linkat = [](int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
  };
  return withoutRenameFlags(std::move(calls));
}
const Road kNoLinksWithBackup{"NamedNewFileWithoutExchangeOrLinksWithBackup",
                              withoutRenameFlagsOrLinks,
                              false,
                              {"renameat2", "linkat", "fchown", "futimens", "renameat"},
                              "renameat",
                              true,
                              true};
const Road kSecondLinkWithBackup{
    "InPlaceForASecondLinkWithBackup", asTheyAre, true, {"renameat", "pwrite"}, "", true};
const Road kNoChmod{"InPlaceWithoutChmod", withoutChmod, false, {"fchmod", "pwrite"}, ""};

// A working directory holding the edit file and the data file; the run is made
// in it, with the answers from a file and the console into another.
class FaultRun {
 public:
  FaultRun(const Bytes& editFile, const Road& road) : previous_(fs::current_path()), road_(road) {
    writeFile(dir_ / "ED.ARY", toText(editFile));
    fs::permissions(dir_ / "ED.ARY", kEditMode);
    if (road.secondLink) fs::create_hard_link(dir_ / "ED.ARY", dir_ / "LINK.ARY");
    oldInode_ = inodeOf(dir_ / "ED.ARY");
    writeFile(dir_ / "SET.DAT", "tab = 8\nf1 =dir^M\n");
    writeFile(streams_ / "answers", "ed\nset\n");
    fs::current_path(dir_.path());
  }
  ~FaultRun() { fs::current_path(previous_); }

  // The whole program in this process, with the calls of `plan`: the dialogue, or
  // `customizer --clear-keys ed set` from the shell, which writes what the
  // dialogue writes, with its standard output in a file.
  int run(FaultPlan& plan, bool fromTheShell = false) {
    const int in = ::open((streams_ / "answers").c_str(), O_RDONLY);
    const int out = ::open((streams_ / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<int> console = {in, out};
    int status;
    {
      PosixSystem system(withFaults(callsOfTheRoad(console), plan, console), makeConsole, in, out);
      if (fromTheShell) {
        std::ofstream shellOut(streams_ / "shell-out", std::ios::binary);
        status = runCommandLine(parseCommandLine(road_.backup ? kArgsWithBackup : kArgs), system,
                                shellOut, std::cerr);
      } else {
        status = runProgram(system, std::nullopt, backupSuffix());
      }
    }
    ::close(in);
    ::close(out);
    return status;
  }

  // The same in a child process, which the plan may end; the signal that ended
  // it, or 0.
  int runInChild(FaultPlan& plan, bool fromTheShell = false) {
    const pid_t child = fork();
    if (child == 0) _exit(run(plan, fromTheShell));
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  // The same in a child process that gets `signal` `delay` after its write-back
  // has begun, unless it is done by then. Returns how long the child ran from
  // there, and sets `ended` to the signal that ended it, or 0.
  std::chrono::microseconds runSignalledInWriteBack(int signal, std::chrono::microseconds delay,
                                                    int& ended) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      const int in = ::open((streams_ / "answers").c_str(), O_RDONLY);
      const int out = ::open("/dev/null", O_WRONLY);
      OsCalls calls = callsOfTheRoad({in, out});
      // The write-back begins by opening the edit file for writing.
      calls.openat = [real = calls.openat, &ready](int folder, const char* path, int flags,
                                                   mode_t mode) {
        if ((flags & (O_ACCMODE | O_CREAT)) == O_WRONLY && write(ready[1], "w", 1) != 1) _exit(126);
        return real(folder, path, flags, mode);
      };
      PosixSystem system(std::move(calls), makeConsole, in, out);
      _exit(runProgram(system, std::nullopt, backupSuffix()));
    }
    close(ready[1]);
    char begun;
    const bool started = read(ready[0], &begun, 1) == 1;
    close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (started && std::chrono::steady_clock::now() - start >= delay) {
        kill(child, signal);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(5));
    }
    ended = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }

  Bytes editFile() const { return toBytes(readFile(dir_ / "ED.ARY")); }
  fs::perms editMode() const { return fs::status(dir_ / "ED.ARY").permissions(); }
  std::string console() const { return readFile(streams_ / "console"); }
  std::string shellOutput() const { return readFile(streams_ / "shell-out"); }
  // The names beside the edit file but its backup's.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename() != kBackup) names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  bool hasBackup() const { return fs::exists(fs::symlink_status(dir_ / kBackup)); }
  // True when the backup is none, or holds `old` under a name of its own, and
  // is no more readable than the edit file (where its mode could not be given,
  // by its owner only).
  bool backupIsNoneOr(const Bytes& old) const {
    const fs::path backup = dir_ / kBackup;
    if (!hasBackup()) return true;
    return fs::is_regular_file(fs::symlink_status(backup)) && fs::hard_link_count(backup) == 1 &&
           (fs::status(backup).permissions() & ~kEditMode) == fs::perms::none &&
           toBytes(readFile(backup)) == old;
  }
  // True when the backup is the file that the edit file's name held before
  // the run, not a copy of it.
  bool backupIsTheOldFile() const { return hasBackup() && inodeOf(dir_ / kBackup) == oldInode_; }
  // The files the user put here.
  std::vector<std::string> usersFiles() const {
    if (road_.secondLink) return {"ED.ARY", "LINK.ARY", "SET.DAT"};
    return {"ED.ARY", "SET.DAT"};
  }

 private:
  static constexpr const char* kBackup = "ED.ARY~";
  inline static const std::vector<std::string> kArgs = {"--clear-keys", "ed", "set"};
  inline static const std::vector<std::string> kArgsWithBackup = {"--clear-keys", "--backup", "ed",
                                                                  "set"};

  std::optional<BackupNaming> backupSuffix() const {
    if (!road_.backup) return std::nullopt;
    return BackupNaming("~");
  }
  OsCalls callsOfTheRoad(const std::vector<int>& consoleFds) const {
    return withShortWrites(road_.adjust(OsCalls::real()), consoleFds, kWritePiece);
  }

  static ino_t inodeOf(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

  fs::path previous_;
  const Road& road_;
  ino_t oldInode_ = 0;
  TempDir dir_;
  TempDir streams_;
};

// A clean run: its calls and the edit file it leaves.
struct CleanRun {
  Bytes old = makeEditFile(7);
  Bytes expected;
  FaultPlan plan;

  explicit CleanRun(const Road& road) {
    FaultRun run(old, road);
    EXPECT_EQ(run.run(plan), 0) << run.console();
    expected = run.editFile();
    EXPECT_NE(expected, old);
    EXPECT_TRUE(run.backupIsNoneOr(old));
    EXPECT_EQ(run.hasBackup(), road.backup);
    // Where the new file takes the name, the old one is the backup, unless the
    // file system can give it no second name.
    if (road.backup) {
      EXPECT_EQ(run.backupIsTheOldFile(), !road.secondLink && !road.noLinks);
    }
    // The loop sees the whole write-back of this road, or it proves nothing about it.
    for (const std::string& call : road.writeBackCalls) {
      EXPECT_LT(plan.indexOf(call), calls()) << call;
    }
    // In place, nothing is renamed but the backup's copy.
    if (road.replacingCall.empty()) {
      EXPECT_EQ(std::count(plan.log.begin(), plan.log.end(), "renameat"), road.backup ? 1 : 0);
      EXPECT_EQ(plan.indexOf("renameat2"), calls());
    }
    if (!road.replacingCall.empty()) {
      EXPECT_TRUE(flushedBeforeItTakesTheName(road.replacingCall));
    }
  }
  std::size_t calls() const { return plan.log.size(); }
  // True when the new file is flushed after its last write and after the last
  // of what it was given (its mode, its attributes), and before it takes the
  // name: else a crash could leave the name on a file without them.
  bool flushedBeforeItTakesTheName(const std::string& replacingCall) const {
    const auto end =
        plan.log.begin() + static_cast<std::ptrdiff_t>(plan.lastIndexOf(replacingCall));
    auto lastOf = [&](const char* call) {
      return std::find(std::make_reverse_iterator(end), plan.log.rend(), call).base();
    };
    const auto carried = std::max({lastOf("pwrite"), lastOf("fchmod"), lastOf("fsetxattr")});
    return std::find(carried, end, "fsync") != end;
  }
  // Where the new file took the name; past the end in place.
  std::size_t replacedAt(const Road& road) const {
    return road.replacingCall.empty() ? calls() : plan.lastIndexOf(road.replacingCall);
  }
};

// The message of a run whose call `index` fails (see messageForFailing).
std::string messageForFailing(const FaultPlan& plan, std::size_t index) {
  const std::size_t dataOpen = plan.indexOf("open");
  return ::messageForFailing(index, dataOpen, plan.indexOf("close", dataOpen));
}

class RunFaults : public testing::TestWithParam<Road> {};

TEST_P(RunFaults, EveryFailingCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  const std::size_t renameAt = clean.replacedAt(GetParam());
  int faultPoints = 0, succeeded = 0;
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.hitAt = n;
    FaultRun run(clean.old, GetParam());
    const int status = run.run(plan);
    if (!plan.hit()) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++faultPoints;
    const std::size_t index = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE("call " + std::to_string(n) + ": " + plan.log[index]);
    const Bytes now = run.editFile();
    EXPECT_TRUE(now == clean.old || now == clean.expected);
    EXPECT_EQ(run.editMode(), kEditMode);
    EXPECT_TRUE(run.backupIsNoneOr(clean.old));
    if (status == 0 && (plan.log[index] == "unlinkat" || plan.log[index] == "fstatat")) {
      // A temporary name that could not be looked at or removed (the old file
      // exchanged out of the name, or a new file given up for the in-place
      // road) stays until the next write-back removes it.
      FaultPlan again;
      EXPECT_EQ(run.run(again), 0);
    }
    EXPECT_EQ(run.files(), run.usersFiles());
    if (status == 0) {
      ++succeeded;
      EXPECT_EQ(now, clean.expected);
      EXPECT_TRUE(run.console().ends_with("Function complete!!\r\n")) << run.console();
      continue;
    }
    EXPECT_TRUE(now == clean.old || index > renameAt);
    EXPECT_TRUE(run.console().ends_with(messageForFailing(clean.plan, index))) << run.console();
  }
  std::cout << GetParam().name << ": fault points " << faultPoints << ", runs that succeeded "
            << succeeded << "\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, RunFaults,
                         testing::Values(kNamed, kNoExchange, kSecondLink, kNoChmod,
                                         kNamedWithBackup, kNoExchangeWithBackup,
                                         kNoLinksWithBackup, kSecondLinkWithBackup),
                         kCaseName);

class RunCrashes : public testing::TestWithParam<Road> {};

TEST_P(RunCrashes, AKillBeforeOrAfterAnyCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  int crashes = 0, leftovers = 0;
  for (int n = 1; n <= static_cast<int>(clean.calls()); ++n) {
    for (const auto action : {FaultPlan::Action::killBefore, FaultPlan::Action::killAfter}) {
      FaultPlan plan;
      plan.hitAt = n;
      plan.action = action;
      FaultRun run(clean.old, GetParam());
      ASSERT_EQ(run.runInChild(plan), SIGKILL) << "call " << n;
      ++crashes;
      SCOPED_TRACE("killed at call " + std::to_string(n) + ": " + clean.plan.log[n - 1]);
      const Bytes now = run.editFile();
      EXPECT_TRUE(now == clean.old || now == clean.expected);
      EXPECT_EQ(run.editMode(), kEditMode);
      EXPECT_TRUE(run.backupIsNoneOr(clean.old));
      leftovers += run.files() != run.usersFiles();
      FaultPlan again;
      EXPECT_EQ(run.run(again), 0);
      EXPECT_EQ(run.files(), run.usersFiles());
    }
  }
  std::cout << GetParam().name << ": kills at a call " << crashes << ", leaving a temporary file "
            << leftovers << ", all removed by the next run\n";
}

// SIGKILL ends a run anywhere; SIGTERM waits for the write-back's end, so the
// file is new when it comes after the write-back began.
TEST_P(RunCrashes, SignalsAtRandomMomentsOfTheWriteBackLeaveNothingBehind) {
  const CleanRun clean(GetParam());
  FaultRun run(clean.old, GetParam());
  int ended = 0;
  const std::chrono::microseconds writeBackTime =
      run.runSignalledInWriteBack(SIGKILL, std::chrono::seconds(5), ended);
  ASSERT_EQ(run.editFile(), clean.expected);
  std::mt19937 random(42);
  std::uniform_int_distribution<long> moment(0, writeBackTime.count() * 5 / 4);
  for (const int signal : {SIGKILL, SIGTERM}) {
    int oldLeft = 0, newLeft = 0, endedBySignal = 0, leftovers = 0;
    for (int i = 0; i < 100; ++i) {
      writeFile("ED.ARY", toText(clean.old));
      run.runSignalledInWriteBack(signal, std::chrono::microseconds(moment(random)), ended);
      const Bytes now = run.editFile();
      EXPECT_TRUE(now == clean.old || now == clean.expected) << strsignal(signal) << " " << i;
      if (signal == SIGTERM) {
        EXPECT_EQ(now, clean.expected) << i;
      }
      EXPECT_EQ(run.editMode(), kEditMode);
      oldLeft += now == clean.old;
      newLeft += now == clean.expected;
      endedBySignal += ended == signal;
      leftovers += run.files() != run.usersFiles();
    }
    std::cout << GetParam().name << ": " << strsignal(signal) << " at random moments of a "
              << writeBackTime.count() << " us write-back: 100, ended by it " << endedBySignal
              << ", old file left " << oldLeft << ", new file left " << newLeft
              << ", a temporary file left " << leftovers << "\n";
  }
  FaultPlan again;
  EXPECT_EQ(run.run(again), 0);
  EXPECT_EQ(run.files(), run.usersFiles());
}

INSTANTIATE_TEST_SUITE_P(AtomicRoads, RunCrashes,
                         testing::Values(kNamed, kNoExchange, kNamedWithBackup,
                                         kNoExchangeWithBackup, kNoLinksWithBackup),
                         kCaseName);

// Another program's file, renamed over the edit name while a run writes it back.
void renameAVersionInPlace() {
  writeFile("NEW", toText(makeEditFile(9)));
  fs::rename("NEW", "ED.ARY");
}

struct RivalCase : NamedCase {
  const Road& road;
  // The call of a clean run right before which the other program acts.
  std::string before;
};

class RivalsDuringTheWriteBack : public testing::TestWithParam<RivalCase> {};

// A version renamed into place at the last moment is never overwritten, and the
// loaded file, still reachable by another link, is left as it was: the run fails
// as for a replaced file.
TEST_P(RivalsDuringTheWriteBack, NeitherLoseTheirFileNorGetTheChange) {
  const RivalCase& c = GetParam();
  const CleanRun clean(c.road);
  FaultPlan plan;
  plan.hitAt = static_cast<int>(clean.plan.indexOf(c.before)) + 1;
  plan.action = FaultPlan::Action::actBefore;
  plan.act = renameAVersionInPlace;
  FaultRun run(clean.old, c.road);
  ASSERT_LT(static_cast<std::size_t>(plan.hitAt), clean.calls());
  EXPECT_EQ(run.run(plan), kFileReplacedError);
  EXPECT_TRUE(run.console().ends_with("write error\r\n")) << run.console();
  EXPECT_EQ(run.editFile(), makeEditFile(9));
  if (c.road.secondLink) {
    EXPECT_EQ(toBytes(readFile("LINK.ARY")), clean.old);
  }
  EXPECT_EQ(run.files(), run.usersFiles());
}

INSTANTIATE_TEST_SUITE_P(
    Rivals, RivalsDuringTheWriteBack,
    testing::Values(RivalCase{"InPlaceWhileTheFileIsWritten", kSecondLink, "pwrite"},
                    RivalCase{"AtomicRightBeforeTheRename", kNamed, "renameat2"}),
    kCaseName);

class SignalsDuringTheWriteBack : public testing::TestWithParam<Road> {};

// A signal that would end the run comes as the write-back begins: the run ends
// by it only once it has said that it wrote the file, in the dialogue and from
// the shell.
TEST_P(SignalsDuringTheWriteBack, EndTheRunAfterItsReport) {
  const CleanRun clean(GetParam());
  FaultPlan cleanFromTheShell;
  EXPECT_EQ(FaultRun(clean.old, GetParam()).run(cleanFromTheShell, true), 0);
  for (const bool fromTheShell : {false, true}) {
    const FaultPlan& calls = fromTheShell ? cleanFromTheShell : clean.plan;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (fromTheShell ? ", from the shell" : ""));
      FaultPlan plan;
      plan.hitAt = static_cast<int>(calls.indexOf("open for writing")) + 1;
      plan.action = FaultPlan::Action::actBefore;
      plan.act = [signal] { kill(getpid(), signal); };
      FaultRun run(clean.old, GetParam());
      EXPECT_EQ(run.runInChild(plan, fromTheShell), signal);
      EXPECT_EQ(run.editFile(), clean.expected);
      const std::string report = fromTheShell ? run.shellOutput() : run.console();
      EXPECT_TRUE(
          report.ends_with(fromTheShell ? "Function complete!!\n" : "Function complete!!\r\n"))
          << report;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, SignalsDuringTheWriteBack, testing::Values(kNamed, kSecondLink),
                         kCaseName);

// An edit file in a fresh folder, opened as a run opens it and read whole.
class LoadedFile {
 public:
  LoadedFile(const OsCalls& calls, const std::string& contents) : system_(calls, makeConsole) {
    writeFile(path(), contents);
    file_ = OwnedFile(system_, system_.open(path(), Access::edit, NameMatch::exact).value);
    std::string buffer(contents.size() + 1, '\0');
    EXPECT_EQ(system_.read(file_.handle(), toSpan(buffer)).value, contents.size());
  }

  // The write-back of `contents`, as a run makes it.
  SystemError replaceWith(const std::string& contents) {
    return replaceContents(system_, file_.handle(), toBytes(contents)).error;
  }
  fs::path path() const { return dir_ / "ED.ARY"; }
  ino_t inode() const { return fs::exists(path()) ? inodeOf(path()) : 0; }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
  }
  static ino_t inodeOf(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

 private:
  static std::span<std::uint8_t> toSpan(std::string& buffer) {
    return {reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()};
  }

  TempDir dir_;
  PosixSystem system_;
  OwnedFile file_;
};

struct InPlaceCase : NamedCase {
  std::function<OsCalls(OsCalls)> adjust;
  // The edit file's mode, and an extended attribute, if any, to give it.
  mode_t mode = 0640;
  const char* attribute = nullptr;
};

class FileReplacement : public testing::TestWithParam<InPlaceCase> {};

// Where the new file could not carry all of the old one, the old one is written
// in place: same file, same mode, new contents, nothing beside it.
TEST_P(FileReplacement, WritesInPlaceWhereTheNewFileWouldLoseSomething) {
  const OsCalls calls = GetParam().adjust(OsCalls::real());
  LoadedFile loaded(calls, std::string(16, 'a'));
  ASSERT_EQ(::chmod(loaded.path().c_str(), GetParam().mode), 0);
  if (GetParam().attribute && setxattr(loaded.path().c_str(), GetParam().attribute, "x", 1, 0) != 0)
    GTEST_SKIP() << "no extended attributes here";
  const ino_t before = loaded.inode();
  EXPECT_FALSE(loaded.replaceWith(std::string(16, 'b')).failed());
  EXPECT_EQ(readFile(loaded.path()), std::string(16, 'b'));
  EXPECT_EQ(loaded.inode(), before);
  EXPECT_EQ(fs::status(loaded.path()).permissions(), static_cast<fs::perms>(GetParam().mode));
  EXPECT_EQ(loaded.filesInFolder(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FileReplacement,
    testing::Values(InPlaceCase{"NoFileCanBeCreatedInTheFolder",
                                [](OsCalls calls) {
                                  calls.openat = [real = calls.openat](int folder, const char* path,
                                                                       int flags, mode_t mode) {
                                    if ((flags & O_CREAT) != 0) {
                                      errno = EACCES;
                                      return -1;
                                    }
                                    return real(folder, path, flags, mode);
                                  };
                                  return calls;
                                }},
                    InPlaceCase{"ChmodIsRefused", withoutChmod},
                    InPlaceCase{"TheOwnerCannotBeGiven",
                                [](OsCalls calls) {
                                  calls.fchown = [](int, uid_t, gid_t) {
                                    errno = EPERM;
                                    return -1;
                                  };
                                  return calls;
                                }},
                    InPlaceCase{"TheSetGroupIdBitIsDroppedSilently",
                                [](OsCalls calls) {
                                  calls.fchmod = [real = calls.fchmod](int fd, mode_t mode) {
                                    return real(fd, mode & ~S_ISGID);
                                  };
                                  return calls;
                                },
                                02660},
                    InPlaceCase{"AnAttributeCannotBeCopied",
                                [](OsCalls calls) {
                                  calls.fsetxattr = [](int, const char*, const void*, size_t, int) {
                                    errno = ENOTSUP;
                                    return -1;
                                  };
                                  return calls;
                                },
                                0640, "user.note"}),
    kCaseName);

// Once the rename has replaced the file, the run has succeeded: a folder that
// cannot be opened for reading or flushed does not make it a failure.
TEST(FileReplacementEnd, TheFolderFlushIsTheBestItCanBe) {
  for (const char* failing : {"open", "fsync"}) {
    SCOPED_TRACE(failing);
    OsCalls calls = OsCalls::real();
    const std::string which = failing;
    calls.openat = [real = calls.openat, which](int folder, const char* name, int flags,
                                                mode_t mode) {
      const bool folderForReading = (flags & (O_DIRECTORY | O_PATH | O_ACCMODE)) == O_DIRECTORY;
      if (which == "open" && folderForReading) {
        errno = EACCES;
        return -1;
      }
      return real(folder, name, flags, mode);
    };
    calls.fsync = [real = calls.fsync, which](int fd) {
      struct stat info;
      if (which == "fsync" && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
      }
      return real(fd);
    };
    LoadedFile loaded(calls, std::string(16, 'a'));
    const ino_t before = loaded.inode();
    EXPECT_FALSE(loaded.replaceWith(std::string(16, 'b')).failed());
    EXPECT_EQ(readFile(loaded.path()), std::string(16, 'b'));
    EXPECT_NE(loaded.inode(), before);
  }
}

TEST(FileReplacementEnd, AShortWriteThatStopsIsAFailure) {
  OsCalls calls = OsCalls::real();
  calls.pwrite = [](int, const void*, size_t count, off_t) {
    return static_cast<ssize_t>(count > 4 ? 4 : 0);
  };
  LoadedFile loaded(calls, std::string(16, 'a'));
  EXPECT_EQ(loaded.replaceWith(std::string(16, 'b')).number(), ENOSPC);
  EXPECT_EQ(readFile(loaded.path()), std::string(16, 'a'));
  EXPECT_EQ(loaded.filesInFolder(), 1u);
}

// In place, a write that fails part way and a writing back that fails too: the
// failure is one of its own, with its status, and tells both errors.
TEST(FileReplacementEnd, AFailedWritingBackIsReportedWithBothErrors) {
  OsCalls calls = OsCalls::real();
  // No new file can be made in the folder, so the file is written in place.
  calls.openat = [real = calls.openat](int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0) {
      errno = EACCES;
      return -1;
    }
    return real(folder, path, flags, mode);
  };
  // The first write stores 4 bytes; every later one fails.
  int writes = 0;
  calls.pwrite = [real = calls.pwrite, &writes](int fd, const void* bytes, size_t, off_t offset) {
    if (++writes == 1) return real(fd, bytes, 4, offset);
    errno = EIO;
    return ssize_t{-1};
  };
  LoadedFile loaded(calls, std::string(16, 'a'));
  const SystemError error = loaded.replaceWith(std::string(16, 'b'));
  EXPECT_EQ(error.kind(), SystemError::Kind::restoreFailed);
  EXPECT_EQ(exitStatusFor(error), exit_status::kRestoreFailed);
  const std::string reason = systemError(EIO).text();
  EXPECT_NE(error.text().find(reason), error.text().rfind(reason)) << error.text();
  EXPECT_EQ(readFile(loaded.path()), std::string(4, 'b') + std::string(12, 'a'));
}

}  // namespace
