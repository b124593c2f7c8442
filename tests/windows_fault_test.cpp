// The edit file on Windows. Every Win32 file call of a whole run is made to fail
// in turn, on both roads of the write-back: after each run the file holds its old
// or its new bytes, the exit status says which, and nothing but the user's files
// lies beside it. And runs are ended by TerminateProcess at random moments of
// their write-back: the file holds its old or its new bytes, except where the
// system's replacement was killed between its two moves (a limit that the README
// states), and the next run removes what the killed ones left.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/program.h"
#include "console/console.h"
#include "os/windows/system.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"
#include "tests/windows_faults.h"
#include "tests/windows_process.h"

namespace fs = std::filesystem;

namespace {

// Writes to files store at most this many bytes at a time, so that a failing
// write can come part way through the edit file.
constexpr std::size_t kWritePiece = 4096;
const std::string kData = "tab = 8\r\nf1 =dir^M\r\n";

struct Road : NamedCase {
  // The edit file has a second name, LINK.ARY, and is written in place.
  bool secondLink;
};

const Road kNewFile{"NewFile", false};
const Road kInPlace{"InPlaceForASecondLink", true};

// A folder holding the edit file and the data file, and the names the user put
// there.
class RoadFolder {
 public:
  RoadFolder(const Bytes& editFile, const Road& road) : road_(road) {
    writeFile(dir_ / "ED.ARY", toText(editFile));
    if (road.secondLink) {
      EXPECT_TRUE(CreateHardLinkW((dir_ / "LINK.ARY").c_str(), (dir_ / "ED.ARY").c_str(), nullptr));
    }
    writeFile(dir_ / "SET.DAT", kData);
  }

  const fs::path& path() const { return dir_.path(); }
  Bytes editFile() const { return toBytes(readFile(dir_ / "ED.ARY")); }
  void restore(const Bytes& editFile) const { writeFile(dir_ / "ED.ARY", toText(editFile)); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> usersFiles() const {
    if (road_.secondLink) return {"ED.ARY", "LINK.ARY", "SET.DAT"};
    return {"ED.ARY", "SET.DAT"};
  }

 private:
  TempDir dir_;
  const Road& road_;
};

// The whole program in this process, in the folder, with the calls of `plan`,
// the answers from a file and the console into another.
class FaultRun {
 public:
  FaultRun(const Bytes& editFile, const Road& road)
      : previous_(fs::current_path()), folder_(editFile, road) {
    writeFile(streams_ / "answers", "ed\r\nset\r\n");
    fs::current_path(folder_.path());
  }
  ~FaultRun() { fs::current_path(previous_); }

  int run(FaultPlan& plan) {
    const HANDLE in = CreateFileW((streams_ / "answers").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE out = CreateFileW((streams_ / "console").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    int status;
    {
      WindowsSystem system(withFaults(withShortWrites(WinCalls::real(), kWritePiece), plan),
                           makeConsole, in, out);
      status = runProgram(system);
    }
    CloseHandle(in);
    CloseHandle(out);
    return status;
  }

  const RoadFolder& folder() const { return folder_; }
  std::string console() const { return readFile(streams_ / "console"); }

 private:
  fs::path previous_;
  RoadFolder folder_;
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
    expected = run.folder().editFile();
    EXPECT_NE(expected, old);
    // The loop sees the whole write-back of this road, or it proves nothing about it.
    EXPECT_EQ(replacedAt() < plan.log.size(), !road.secondLink);
    EXPECT_LT(plan.indexOf("writeFile"), plan.log.size());
  }
  // The call by which the new file took the name (the last rename tried); past
  // the end in place.
  std::size_t replacedAt() const {
    const auto last = std::find(plan.log.rbegin(), plan.log.rend(), "replaceFile");
    return last == plan.log.rend() ? plan.log.size()
                                   : static_cast<std::size_t>(plan.log.rend() - last) - 1;
  }
};

class WindowsRunFaults : public testing::TestWithParam<Road> {};

TEST_P(WindowsRunFaults, EveryFailingCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  const std::size_t replacedAt = clean.replacedAt();
  // The data file is the second file opened to be read.
  const std::size_t dataOpen = clean.plan.indexOf("createFile to read", 1);
  const std::size_t dataClose = clean.plan.indexOf("closeHandle", dataOpen);
  int faultPoints = 0, succeeded = 0;
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.hitAt = n;
    plan.error = ERROR_GEN_FAILURE;
    FaultRun run(clean.old, GetParam());
    const int status = run.run(plan);
    if (!plan.hit()) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++faultPoints;
    const std::size_t index = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE("call " + std::to_string(n) + ": " + plan.log[index]);
    const Bytes now = run.folder().editFile();
    EXPECT_TRUE(now == clean.old || now == clean.expected);
    EXPECT_EQ(run.folder().files(), run.folder().usersFiles());
    if (status == 0) {
      ++succeeded;
      EXPECT_EQ(now, clean.expected);
      EXPECT_TRUE(run.console().ends_with("Function complete!!\r\n")) << run.console();
      continue;
    }
    EXPECT_TRUE(now == clean.old || index > replacedAt);
    EXPECT_TRUE(run.console().ends_with(messageForFailing(index, dataOpen, dataClose)))
        << run.console();
  }
  std::cout << GetParam().name << ": fault points " << faultPoints << ", runs that succeeded "
            << succeeded << "\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsRunFaults, testing::Values(kNewFile, kInPlace), kCaseName);

// A run in the folder whose data file comes through a pipe: it loads the edit
// file, waits on the pipe, and its write-back follows once the data are in.
class PipedRun {
 public:
  PipedRun(const fs::path& dir, int number)
      : name_(L"\\\\.\\pipe\\customizer-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(number)),
        pipe_(CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                               0, nullptr)),
        program_(dir, {"ed", fs::path(name_).string()}) {
    ConnectNamedPipe(pipe_, nullptr);
  }
  ~PipedRun() { CloseHandle(pipe_); }

  // Sends the data and ends the pipe; the moment the write-back can begin.
  std::chrono::steady_clock::time_point sendData() {
    DWORD written = 0;
    WriteFile(pipe_, kData.data(), static_cast<DWORD>(kData.size()), &written, nullptr);
    CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
    return std::chrono::steady_clock::now();
  }
  RunningProgram& program() { return program_; }

 private:
  std::wstring name_;
  HANDLE pipe_;
  RunningProgram program_;
};

class WindowsKills : public testing::TestWithParam<Road> {};

// True when the system's replacement (ReplaceFileW, as Wine runs it) was killed
// between its two moves: the old file moved aside under a name of the system's
// own ("rf" and digits, ".tmp"), the new one complete under the run's temporary
// name, and no file of the edit name.
bool killedWithinTheReplacement(const RoadFolder& folder, const Bytes& expected) {
  if (fs::exists(folder.path() / "ED.ARY")) return false;
  for (const std::string& name : folder.files()) {
    if (name.starts_with(".customizer-") && toBytes(readFile(folder.path() / name)) == expected)
      return true;
  }
  return false;
}

// The names that the system's replacement leaves when it is killed.
bool isTheSystemsMovedAside(const std::string& name) {
  return name.starts_with("rf") && name.ends_with(".tmp");
}

// TerminateProcess ends a run anywhere, as a crash would: the file holds its old
// or its new bytes, but for the moment within the system's replacement; and what
// a killed run left beside it the next run removes.
TEST_P(WindowsKills, AtRandomMomentsOfTheWriteBackLeaveTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  const RoadFolder folder(clean.old, GetParam());
  int number = 0;
  std::chrono::microseconds writeBackTime;
  {
    PipedRun run(folder.path(), ++number);
    const auto start = run.sendData();
    ASSERT_EQ(run.program().finish(), 0);
    writeBackTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
  }
  ASSERT_EQ(folder.editFile(), clean.expected);
  std::mt19937 random(42);
  // The measured time ends with the process's end, which Wine takes long over.
  std::uniform_int_distribution<long long> moment(0, writeBackTime.count() * 2);
  constexpr int kKills = 100;
  int oldLeft = 0, newLeft = 0, withoutTheName = 0, temporaryLeft = 0;
  for (int i = 0; i < kKills; ++i) {
    folder.restore(clean.old);
    PipedRun run(folder.path(), ++number);
    const auto start = run.sendData();
    const std::chrono::microseconds delay(moment(random));
    while (std::chrono::steady_clock::now() - start < delay) {
    }
    run.program().terminate();
    run.program().finish();
    const bool withinTheReplacement = killedWithinTheReplacement(folder, clean.expected);
    const Bytes now = withinTheReplacement ? Bytes() : folder.editFile();
    EXPECT_TRUE(now == clean.old || now == clean.expected || withinTheReplacement) << i;
    oldLeft += now == clean.old;
    newLeft += now == clean.expected;
    withoutTheName += withinTheReplacement;
    const std::vector<std::string> files = folder.files();
    temporaryLeft += std::any_of(files.begin(), files.end(), [](const std::string& name) {
      return name.starts_with(".customizer-");
    });
  }
  folder.restore(clean.old);
  const ProcessResult again = runCustomizer("", folder.path(), {"ed", "set"}, true);
  EXPECT_EQ(again.status, 0) << again.out;
  std::vector<std::string> files = folder.files();
  const auto movedAside = std::remove_if(files.begin(), files.end(), isTheSystemsMovedAside);
  const auto systemsLeftovers = files.end() - movedAside;
  files.erase(movedAside, files.end());
  EXPECT_EQ(files, folder.usersFiles());
  std::cout << GetParam().name << ": TerminateProcess at random moments of a "
            << writeBackTime.count() << " us write-back: " << kKills << ", old file left "
            << oldLeft << ", new file left " << newLeft << ", no edit file (killed within the "
            << "system's replacement) " << withoutTheName << ", a temporary file left "
            << temporaryLeft << ", all removed by the next run; files the system moved aside "
            << systemsLeftovers << "\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsKills, testing::Values(kNewFile, kInPlace), kCaseName);

}  // namespace
