// The edit file is never torn. Every OS file call of a whole run is made to fail
// in turn, and the process is killed before and after each of them and at
// random moments; after each run the file holds its old or its new bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "app/program.h"
#include "runtime/file_replacement.h"
#include "runtime/posix_system.h"
#include "tests/edit_file_fixture.h"
#include "tests/os_faults.h"
#include "tests/process_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kEditMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

// A working directory holding the edit file and the data file; the run is made
// in it, with the answers from a file and the console into another.
class FaultRun {
 public:
  explicit FaultRun(const Bytes& editFile) : previous_(fs::current_path()) {
    writeFile(dir_ / "ED.ARY", toText(editFile));
    fs::permissions(dir_ / "ED.ARY", kEditMode);
    writeFile(dir_ / "SET.DAT", "tab = 8\nf1 =dir^M\n");
    writeFile(streams_ / "answers", "ed\nset\n");
    fs::current_path(dir_.path());
  }
  ~FaultRun() { fs::current_path(previous_); }

  // The whole program in this process, with the calls of `plan`.
  int run(FaultPlan& plan) {
    const int in = ::open((streams_ / "answers").c_str(), O_RDONLY);
    const int out = ::open((streams_ / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    plan.consoleFds = {in, out};
    int status;
    {
      PosixSystem system(withFaults(OsCalls::real(), plan), in, out);
      status = runProgram(system);
    }
    ::close(in);
    ::close(out);
    return status;
  }

  // The same in a child process, which the plan may kill; true when it was killed.
  bool runInChild(FaultPlan& plan) {
    const pid_t child = fork();
    if (child == 0) _exit(run(plan));
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // The same in a child process that is killed `delay` after its write-back has
  // begun, unless it is done by then. Returns how long the child ran from there.
  std::chrono::microseconds runKilledInWriteBack(std::chrono::microseconds delay) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      FaultPlan plan;
      const int in = ::open((streams_ / "answers").c_str(), O_RDONLY);
      const int out = ::open("/dev/null", O_WRONLY);
      OsCalls calls = OsCalls::real();
      calls.open = [real = calls.open, &ready](const char* path, int flags, mode_t mode) {
        if ((flags & O_ACCMODE) == O_WRONLY && write(ready[1], "w", 1) != 1) _exit(126);
        return real(path, flags, mode);
      };
      PosixSystem system(std::move(calls), in, out);
      _exit(runProgram(system));
    }
    close(ready[1]);
    char signal;
    const bool started = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    const auto begun = std::chrono::steady_clock::now();
    while (waitpid(child, nullptr, WNOHANG) == 0) {
      if (started && std::chrono::steady_clock::now() - begun >= delay) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(5));
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 begun);
  }

  Bytes editFile() const { return toBytes(readFile(dir_ / "ED.ARY")); }
  fs::perms editMode() const { return fs::status(dir_ / "ED.ARY").permissions(); }
  std::string console() const { return readFile(streams_ / "console"); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path previous_;
  TempDir dir_;
  TempDir streams_;
};

std::size_t indexOf(const std::vector<std::string>& log, const std::string& name,
                    std::size_t from = 0) {
  return static_cast<std::size_t>(
      std::find(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(), name) - log.begin());
}

// A clean run: its calls and the edit file it leaves.
struct CleanRun {
  Bytes old = makeEditFile(7);
  Bytes expected;
  FaultPlan plan;

  CleanRun() {
    FaultRun run(old);
    EXPECT_EQ(run.run(plan), 0) << run.console();
    expected = run.editFile();
    EXPECT_NE(expected, old);
  }
  std::size_t calls() const { return plan.log.size(); }
};

// What the console ends with when call `index` of a clean run fails and the run
// fails with it: the edit file's own failures are run-time error E, the data
// file's open F and its reads E again, and any failure of the write-back up to
// its rename is a write error.
std::string messageForFailing(const std::vector<std::string>& log, std::size_t index) {
  const std::size_t dataOpen = indexOf(log, "open", indexOf(log, "open") + 1);
  if (index >= indexOf(log, "open for writing")) return "write error\r\n";
  if (index >= dataOpen && log[index] == "open") return "F error ";
  return "E error ";
}

TEST(RunFaults, EveryFailingCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean;
  const std::size_t renameAt = indexOf(clean.plan.log, "rename");
  ASSERT_LT(renameAt, clean.calls());

  // The loop sees the whole write-back, or it proves nothing about it.
  for (const char* call : {"mkstemp", "fsync", "rename"}) {
    EXPECT_LT(indexOf(clean.plan.log, call), clean.calls()) << call;
  }
  int faultPoints = 0;
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.hitAt = n;
    FaultRun run(clean.old);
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
    EXPECT_EQ(run.files(), (std::vector<std::string>{"ED.ARY", "SET.DAT"}));
    if (status == 0) {
      EXPECT_EQ(now, clean.expected);
      EXPECT_TRUE(run.console().ends_with("Function complete!!\r\n")) << run.console();
      continue;
    }
    EXPECT_TRUE(now == clean.old || index > renameAt);
    EXPECT_TRUE(run.console().ends_with(messageForFailing(clean.plan.log, index))) << run.console();
  }
  std::cout << "fault points: " << faultPoints << "\n";
}

TEST(RunCrashes, AKillBeforeOrAfterAnyCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean;
  int crashes = 0;
  for (int n = 1; n <= static_cast<int>(clean.calls()); ++n) {
    for (const auto action : {FaultPlan::Action::killBefore, FaultPlan::Action::killAfter}) {
      FaultPlan plan;
      plan.hitAt = n;
      plan.action = action;
      FaultRun run(clean.old);
      ASSERT_TRUE(run.runInChild(plan)) << "call " << n;
      ++crashes;
      SCOPED_TRACE("killed at call " + std::to_string(n) + ": " + clean.plan.log[n - 1]);
      const Bytes now = run.editFile();
      EXPECT_TRUE(now == clean.old || now == clean.expected);
      EXPECT_EQ(run.editMode(), kEditMode);
    }
  }
  std::cout << "kills at a call: " << crashes << "\n";
}

TEST(RunCrashes, AKillAtARandomMomentOfTheWriteBackLeavesTheOldOrTheNewFile) {
  const CleanRun clean;
  std::chrono::microseconds writeBackTime;
  {
    FaultRun run(clean.old);
    writeBackTime = run.runKilledInWriteBack(std::chrono::seconds(5));
    ASSERT_EQ(run.editFile(), clean.expected);
  }
  std::mt19937 random(42);
  std::uniform_int_distribution<long> moment(0, writeBackTime.count() * 5 / 4);
  int oldLeft = 0, newLeft = 0;
  for (int i = 0; i < 200; ++i) {
    FaultRun run(clean.old);
    run.runKilledInWriteBack(std::chrono::microseconds(moment(random)));
    const Bytes now = run.editFile();
    EXPECT_TRUE(now == clean.old || now == clean.expected) << "kill " << i;
    EXPECT_EQ(run.editMode(), kEditMode);
    oldLeft += now == clean.old;
    newLeft += now == clean.expected;
  }
  std::cout << "random kills in a write-back of " << writeBackTime.count()
            << " us: 200, old file left: " << oldLeft << ", new file left: " << newLeft << "\n";
}

TEST(FileReplacement, WritesInPlaceWhereNoFileCanBeCreated) {
  TempDir dir;
  const fs::path path = dir / "ED.ARY";
  writeFile(path, std::string(16, 'a'));
  OsCalls calls = OsCalls::real();
  calls.mkstemp = [](char*) {
    errno = EACCES;
    return -1;
  };
  const int fd = ::open(path.c_str(), O_WRONLY);
  const Bytes contents = toBytes(std::string(16, 'b'));
  EXPECT_EQ(replaceFileContents(calls, fd, path, contents), 0);
  ::close(fd);
  EXPECT_EQ(readFile(path), std::string(16, 'b'));
}

// Once the rename has replaced the file, the run has succeeded: a folder that
// cannot be opened (mode 0300) or flushed does not make it a failure.
TEST(FileReplacement, TheFolderFlushIsTheBestItCanBe) {
  for (const char* failing : {"open", "fsync"}) {
    SCOPED_TRACE(failing);
    TempDir dir;
    const fs::path path = dir / "ED.ARY";
    writeFile(path, std::string(16, 'a'));
    OsCalls calls = OsCalls::real();
    const std::string which = failing;
    calls.open = [real = calls.open, which](const char* name, int flags, mode_t mode) {
      if (which == "open" && (flags & O_DIRECTORY) != 0) {
        errno = EACCES;
        return -1;
      }
      return real(name, flags, mode);
    };
    calls.fsync = [real = calls.fsync, which](int fd) {
      struct stat info;
      if (which == "fsync" && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
      }
      return real(fd);
    };
    const int fd = ::open(path.c_str(), O_WRONLY);
    EXPECT_EQ(replaceFileContents(calls, fd, path, toBytes(std::string(16, 'b'))), 0);
    ::close(fd);
    EXPECT_EQ(readFile(path), std::string(16, 'b'));
  }
}

TEST(FileReplacement, AShortWriteThatStopsIsAFailure) {
  TempDir dir;
  const fs::path path = dir / "ED.ARY";
  writeFile(path, std::string(16, 'a'));
  OsCalls calls = OsCalls::real();
  calls.write = [](int, const void*, size_t count) {
    return static_cast<ssize_t>(count > 4 ? 4 : 0);
  };
  const int fd = ::open(path.c_str(), O_WRONLY);
  EXPECT_NE(replaceFileContents(calls, fd, path, toBytes(std::string(16, 'b'))), 0);
  ::close(fd);
  EXPECT_EQ(readFile(path), std::string(16, 'a'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
