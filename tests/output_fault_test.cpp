// -o FILE is made as safely as the edit file is replaced. Every OS file call of
// a run that writes an output file is made to fail in turn, on each road: after
// each run the edit file is as it was, and the output file holds what it held
// (or is absent) or the whole new contents, with nothing else left beside it. A
// file that another program puts under the name at the last moment is kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/console.h"
#include "os/posix/system.h"
#include "tests/edit_file_fixture.h"
#include "tests/os_faults.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kEditMode = 0640;
constexpr mode_t kOutputMode = 0604;
const std::string kOldOutput = "old contents\n";
const std::string kOutput = "OUT.ARY";

// One road of writing the output file, and what makes the run take it here.
struct OutputRoad : NamedCase {
  std::function<OsCalls(OsCalls)> adjust;
  // OUT.ARY is there before the run, holding kOldOutput.
  bool fileThere;
  // The call by which the new file takes the name.
  std::string replacingCall;
  // The last call before it at which the name must still be free: right before
  // it, another program's file is kept; where it is a look before the rename,
  // a file made between the two is renamed over.
  std::string lastLook;
};

OsCalls asTheyAre(OsCalls calls) {
  return calls;
}

const OutputRoad kNewFile{"NewFile", asTheyAre, false, "renameat2", "renameat2"};
const OutputRoad kNewFileWithoutRenameFlags{"NewFileWithoutRenameFlags", withoutRenameFlags, false,
                                            "renameat", "fstatat"};
const OutputRoad kFileThere{"FileThere", asTheyAre, true, "renameat2", "renameat2"};

mode_t modeOf(const fs::path& path) {
  struct stat facts;
  return ::lstat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// A folder with the edit file, the data file and perhaps the output file; the
// run is made in it, in this process.
class OutputRun {
 public:
  OutputRun(const OutputRoad& road) : previous_(fs::current_path()), road_(road) {
    writeFile(dir_ / "ED.ARY", kEdit);
    ::chmod((dir_ / "ED.ARY").c_str(), kEditMode);
    writeFile(dir_ / "SET.DAT", "tab = 8\n");
    if (road.fileThere) {
      writeFile(dir_ / kOutput, kOldOutput);
      ::chmod((dir_ / kOutput).c_str(), kOutputMode);
    }
    fs::current_path(dir_.path());
  }
  ~OutputRun() { fs::current_path(previous_); }

  // `customizer -o OUT.ARY --clear-keys ed set` with the calls of `plan`.
  int run(FaultPlan& plan) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const std::vector<int> console = {in, out};
    int status;
    {
      PosixSystem system(withFaults(road_.adjust(OsCalls::real()), plan, console), makeConsole, in,
                         out);
      std::ostringstream shellOut, shellErr;
      status = runCommandLine(parseCommandLine({"-o", kOutput, "--clear-keys", "ed", "set"}),
                              system, shellOut, shellErr);
    }
    ::close(in);
    ::close(out);
    return status;
  }

  std::string edit() const { return readFile(dir_ / "ED.ARY"); }
  bool hasOutput() const { return fs::exists(fs::symlink_status(dir_ / kOutput)); }
  std::string output() const { return readFile(dir_ / kOutput); }
  mode_t outputMode() const { return modeOf(dir_ / kOutput); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // What the folder holds when the run left nothing of its own.
  std::vector<std::string> usersFiles() const {
    if (hasOutput()) return {"ED.ARY", kOutput, "SET.DAT"};
    return {"ED.ARY", "SET.DAT"};
  }

  inline static const std::string kEdit = toText(makeEditFile(7));

 private:
  fs::path previous_;
  const OutputRoad& road_;
  TempDir dir_;
};

// A clean run of the road: its calls and the output file it writes.
struct CleanOutputRun {
  FaultPlan plan;
  std::string expected;

  explicit CleanOutputRun(const OutputRoad& road) {
    OutputRun run(road);
    EXPECT_EQ(run.run(plan), 0);
    expected = run.output();
    EXPECT_EQ(expected.size(), OutputRun::kEdit.size());
    EXPECT_NE(expected, OutputRun::kEdit);
    EXPECT_LT(plan.indexOf(road.replacingCall), plan.log.size()) << road.replacingCall;
  }
  std::size_t replacedAt(const OutputRoad& road) const {
    return plan.lastIndexOf(road.replacingCall);
  }
  std::size_t lastLookAt(const OutputRoad& road) const {
    const auto end = plan.log.begin() + static_cast<std::ptrdiff_t>(replacedAt(road)) + 1;
    return static_cast<std::size_t>(
        std::find(std::make_reverse_iterator(end), plan.log.rend(), road.lastLook).base() -
        plan.log.begin() - 1);
  }
};

class OutputFaults : public testing::TestWithParam<OutputRoad> {};

TEST_P(OutputFaults, EveryFailingCallLeavesTheOutputFileAsItWasOrWhole) {
  const OutputRoad& road = GetParam();
  const CleanOutputRun clean(road);
  // The new file is on the disk, with its mode, before it takes the name.
  const auto end = clean.plan.log.begin() + static_cast<std::ptrdiff_t>(clean.replacedAt(road));
  const auto lastOf = [&](const char* call) {
    return std::find(std::make_reverse_iterator(end), clean.plan.log.rend(), call).base();
  };
  EXPECT_NE(std::find(std::max(lastOf("pwrite"), lastOf("fchmod")), end, "fsync"), end);
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.hitAt = n;
    OutputRun run(road);
    const int status = run.run(plan);
    if (!plan.hit()) {
      EXPECT_EQ(status, 0);
      break;
    }
    const std::size_t index = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE("call " + std::to_string(n) + ": " + plan.log[index]);
    EXPECT_TRUE(run.edit() == OutputRun::kEdit);
    if (status == 0 && (plan.log[index] == "unlinkat" || plan.log[index] == "fstatat")) {
      // A temporary name that could not be looked at or removed stays until
      // the next write-back of the file removes it.
      FaultPlan again;
      EXPECT_EQ(run.run(again), 0);
    }
    EXPECT_EQ(run.files(), run.usersFiles());
    if (status == 0 || index > clean.replacedAt(road)) {
      EXPECT_TRUE(run.output() == clean.expected);
    } else if (road.fileThere) {
      EXPECT_TRUE(run.output() == kOldOutput || run.output() == clean.expected);
    } else {
      EXPECT_FALSE(run.hasOutput());
    }
    if (run.hasOutput()) {
      EXPECT_EQ(run.outputMode(), road.fileThere ? kOutputMode : kEditMode);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, OutputFaults,
                         testing::Values(kNewFile, kNewFileWithoutRenameFlags, kFileThere),
                         kCaseName);

class OutputRivals : public testing::TestWithParam<OutputRoad> {};

// Another program makes the output file right before the run's last look at
// the name: its file stays, the run fails with "exists", and the run's own new
// file goes.
TEST_P(OutputRivals, KeepTheFileTheyMade) {
  const OutputRoad& road = GetParam();
  const CleanOutputRun clean(road);
  FaultPlan plan;
  plan.hitAt = static_cast<int>(clean.lastLookAt(road)) + 1;
  plan.action = FaultPlan::Action::actBefore;
  plan.act = [] { writeFile(kOutput, "the other program's\n"); };
  OutputRun run(road);
  EXPECT_EQ(run.run(plan), EEXIST);
  EXPECT_EQ(run.output(), "the other program's\n");
  EXPECT_TRUE(run.edit() == OutputRun::kEdit);
  EXPECT_EQ(run.files(), run.usersFiles());
}

INSTANTIATE_TEST_SUITE_P(Roads, OutputRivals, testing::Values(kNewFile, kNewFileWithoutRenameFlags),
                         kCaseName);

// Another program puts a link to the edit file in the output file's place right
// after the run looked at it: the run, which holds the edit file's lock, must not
// wait for it for ever, and writes nothing.
TEST(OutputRival, LinkingTheEditFileInIsRefusedNotWaitedFor) {
  const CleanOutputRun clean(kFileThere);
  const std::size_t outputLock = clean.plan.indexOf("flock", clean.plan.indexOf("flock") + 1);
  const auto lock = clean.plan.log.begin() + static_cast<std::ptrdiff_t>(outputLock);
  const std::size_t look = static_cast<std::size_t>(
      std::find(std::make_reverse_iterator(lock), clean.plan.log.rend(), "fstatat").base() -
      clean.plan.log.begin() - 1);
  FaultPlan plan;
  plan.hitAt = static_cast<int>(look) + 2;
  plan.action = FaultPlan::Action::actBefore;
  plan.act = [] {
    fs::remove(kOutput);
    fs::create_symlink("ED.ARY", kOutput);
  };
  OutputRun run(kFileThere);
  EXPECT_EQ(run.run(plan), EDEADLK);
  EXPECT_TRUE(run.edit() == OutputRun::kEdit);
  EXPECT_EQ(run.files(), run.usersFiles());
}

}  // namespace
