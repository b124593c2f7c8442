// The edit file on Windows. Every Win32 file call of a whole run is made to fail
// in turn, on both roads of the write-back: after each run the file holds its old
// or its new bytes, the exit status says which, and nothing but the user's files
// lies beside it. And runs are ended by TerminateProcess at random moments of
// their write-back: the file holds its old or its new bytes, never no file of its
// name, and the next run removes what the killed ones left.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "app/command_line.h"
#include "app/program.h"
#include "console/console.h"
#include "os/windows/system.h"
#include "tests/edit_file_fixture.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"
#include "tests/windows_faults.h"
#include "tests/windows_process.h"
#include "writeback/temporary_name.h"

namespace fs = std::filesystem;

namespace {

// Writes to files store at most this many bytes at a time, so that a failing
// write can come part way through the edit file.
constexpr std::size_t kWritePiece = 4096;
const std::string kData = "tab = 8\r\nf1 =dir^M\r\n";

struct Road : NamedCase {
  // The edit file has a second name, LINK.ARY, and is written in place.
  bool secondLink;
  // The run keeps a backup, ED.ARY~: the old file itself where the new file
  // takes the name, else a copy.
  bool backup = false;
};

const Road kNewFile{"NewFile", false};
const Road kInPlace{"InPlaceForASecondLink", true};
const Road kNewFileWithBackup{"NewFileWithBackup", false, true};
const Road kInPlaceWithBackup{"InPlaceForASecondLinkWithBackup", true, true};
constexpr const char* kBackup = "ED.ARY~";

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
  // The names in the folder, but for the lock file by which runs on the edit
  // file take turns, which stays for the next run.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != ".customizer-lock-ED.ARY" && name != kBackup) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // True when there is no backup, or one of its own that holds `old`.
  bool backupIsNoneOr(const Bytes& old) const {
    const fs::path backup = dir_ / kBackup;
    if (!fs::exists(backup)) return true;
    return fs::hard_link_count(backup) == 1 && toBytes(readFile(backup)) == old;
  }
  bool hasBackup() const { return fs::exists(dir_ / kBackup); }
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
      : previous_(fs::current_path()), road_(road), folder_(editFile, road) {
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
      status =
          road_.backup ? runProgram(system, std::nullopt, BackupNaming("~")) : runProgram(system);
    }
    CloseHandle(in);
    CloseHandle(out);
    return status;
  }

  const RoadFolder& folder() const { return folder_; }
  std::string console() const { return readFile(streams_ / "console"); }

 private:
  fs::path previous_;
  const Road& road_;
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
    EXPECT_EQ(run.folder().hasBackup(), road.backup);
    EXPECT_TRUE(run.folder().backupIsNoneOr(old));
    // The loop sees the whole write-back of this road, or it proves nothing about
    // it (in place, the last rename is the backup copy's).
    EXPECT_EQ(replacedAt() < plan.log.size(), !road.secondLink || road.backup);
    EXPECT_LT(plan.indexOf("writeFile"), plan.log.size());
    if (road.backup) {
      EXPECT_LT(plan.indexOf(road.secondLink ? "setSecurityInfo" : "createHardLink"),
                plan.log.size());
    }
    if (!road.secondLink) {
      // The new file is flushed after its last write, before it takes the name.
      const auto renamed = plan.log.begin() + static_cast<std::ptrdiff_t>(replacedAt());
      const auto written =
          std::find(std::make_reverse_iterator(renamed), plan.log.rend(), "writeFile").base();
      EXPECT_NE(std::find(written, renamed, "flushFileBuffers"), renamed);
    }
  }
  // The call by which the new file took the name (the last rename tried); past
  // the end in place.
  std::size_t replacedAt() const {
    const auto last = std::find(plan.log.rbegin(), plan.log.rend(), "moveFileEx");
    return last == plan.log.rend() ? plan.log.size()
                                   : static_cast<std::size_t>(plan.log.rend() - last) - 1;
  }
};

// The calls by which a run looks at a temporary name and removes it.
bool isALookOrARemoval(const std::string& call) {
  return call == "createFile to look" || call == "getFileInformationByHandle" ||
         call == "deleteFile";
}

class WindowsRunFaults : public testing::TestWithParam<Road> {};

TEST_P(WindowsRunFaults, EveryFailingCallLeavesTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  const std::size_t replacedAt = clean.replacedAt();
  // The data file is the first file opened to be read after the edit file's load.
  const std::size_t dataOpen =
      clean.plan.indexOf("createFile to read", clean.plan.indexOf("readFile"));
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
    EXPECT_TRUE(run.folder().backupIsNoneOr(clean.old));
    if (status == 0 && isALookOrARemoval(plan.log[index])) {
      // A temporary name that could not be looked at or removed stays until the
      // next write-back removes it.
      FaultPlan again;
      EXPECT_EQ(run.run(again), 0);
    }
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

INSTANTIATE_TEST_SUITE_P(Roads, WindowsRunFaults,
                         testing::Values(kNewFile, kInPlace, kNewFileWithBackup,
                                         kInPlaceWithBackup),
                         kCaseName);

// The arguments of a run on `road` from the shell, with the data file `data`.
std::vector<std::string> argumentsOf(const Road& road, const std::string& data) {
  if (road.backup) return {"--backup", "--clear-keys", "ed", data};
  return {"--clear-keys", "ed", data};
}

// `customizer -o OUT.ARY --clear-keys ed set` in a folder of the edit file, the
// data file and, where `outputThere`, an OUT.ARY of other bytes; the edit file
// is only read.
class OutputFaultRun {
 public:
  OutputFaultRun(const Bytes& editFile, bool outputThere)
      : previous_(fs::current_path()), folder_(editFile, kNewFile) {
    if (outputThere) writeFile(folder_.path() / "OUT.ARY", kOldOutput);
    fs::current_path(folder_.path());
  }
  ~OutputFaultRun() { fs::current_path(previous_); }

  int run(FaultPlan& plan) {
    std::ostringstream out, err;
    WindowsSystem system(withFaults(withShortWrites(WinCalls::real(), kWritePiece), plan),
                         makeConsole, GetStdHandle(STD_INPUT_HANDLE),
                         GetStdHandle(STD_OUTPUT_HANDLE));
    return runCommandLine(parseCommandLine({"-o", "OUT.ARY", "--clear-keys", "ed", "set"}), system,
                          out, err);
  }

  const RoadFolder& folder() const { return folder_; }
  bool hasOutput() const { return fs::exists(folder_.path() / "OUT.ARY"); }
  std::string output() const { return readFile(folder_.path() / "OUT.ARY"); }
  // The names in the folder but the lock files of runs.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const std::string& name : folder_.files())
      if (!name.starts_with(".customizer-lock-")) names.push_back(name);
    return names;
  }
  std::vector<std::string> usersFiles() const {
    if (hasOutput()) return {"ED.ARY", "OUT.ARY", "SET.DAT"};
    return {"ED.ARY", "SET.DAT"};
  }

  inline static const std::string kOldOutput = "old contents\r\n";

 private:
  fs::path previous_;
  RoadFolder folder_;
};

class WindowsOutputFaults : public testing::TestWithParam<bool> {};

TEST_P(WindowsOutputFaults, EveryFailingCallLeavesTheOutputFileAsItWasOrWhole) {
  const bool outputThere = GetParam();
  const Bytes old = makeEditFile(7);
  FaultPlan cleanPlan;
  OutputFaultRun clean(old, outputThere);
  ASSERT_EQ(clean.run(cleanPlan), 0);
  const std::string expected = clean.output();
  EXPECT_EQ(expected.size(), old.size());
  const auto last = std::find(cleanPlan.log.rbegin(), cleanPlan.log.rend(), "moveFileEx");
  ASSERT_NE(last, cleanPlan.log.rend());
  const std::size_t replacedAt = static_cast<std::size_t>(cleanPlan.log.rend() - last) - 1;
  for (int n = 1;; ++n) {
    FaultPlan plan;
    plan.hitAt = n;
    plan.error = ERROR_GEN_FAILURE;
    OutputFaultRun run(old, outputThere);
    const int status = run.run(plan);
    if (!plan.hit()) {
      EXPECT_EQ(status, 0);
      break;
    }
    const std::size_t index = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE("call " + std::to_string(n) + ": " + plan.log[index]);
    EXPECT_EQ(run.folder().editFile(), old);
    if (status == 0 && isALookOrARemoval(plan.log[index])) {
      FaultPlan again;
      EXPECT_EQ(run.run(again), 0);
    }
    EXPECT_EQ(run.files(), run.usersFiles());
    if (status == 0) {
      EXPECT_TRUE(run.output() == expected);
    } else if (outputThere) {
      EXPECT_TRUE(run.output() == OutputFaultRun::kOldOutput || run.output() == expected);
    } else {
      EXPECT_TRUE(!run.hasOutput() || (index >= replacedAt && run.output() == expected));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsOutputFaults, testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "FileThere" : "NewFile");
                         });

// A run in the folder whose data file comes through a pipe: it loads the edit
// file, waits on the pipe, and its write-back follows once the data are in.
class PipedRun {
 public:
  PipedRun(const fs::path& dir, const Road& road, int number)
      : name_(L"\\\\.\\pipe\\customizer-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(number)),
        pipe_(CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                               0, nullptr)),
        program_(dir, argumentsOf(road, fs::path(name_).string())) {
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

// TerminateProcess ends a run anywhere, as a crash would: the file holds its old
// or its new bytes, never no file of its name, and what a killed run left beside
// it the next run removes.
TEST_P(WindowsKills, AtRandomMomentsOfTheWriteBackLeaveTheOldOrTheNewFile) {
  const CleanRun clean(GetParam());
  const RoadFolder folder(clean.old, GetParam());
  int number = 0;
  std::chrono::microseconds writeBackTime;
  {
    PipedRun run(folder.path(), GetParam(), ++number);
    const auto start = run.sendData();
    ASSERT_EQ(run.program().finish(), 0);
    writeBackTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
  }
  ASSERT_EQ(folder.editFile(), clean.expected);
  std::mt19937 random(42);
  // The measured time ends with the process's end, which Wine takes long over.
  std::uniform_int_distribution<long long> moment(0, writeBackTime.count() * 2);
  constexpr int kKills = 200;
  int oldLeft = 0, newLeft = 0, temporaryLeft = 0;
  for (int i = 0; i < kKills; ++i) {
    folder.restore(clean.old);
    PipedRun run(folder.path(), GetParam(), ++number);
    const auto start = run.sendData();
    const std::chrono::microseconds delay(moment(random));
    while (std::chrono::steady_clock::now() - start < delay) {
    }
    run.program().terminate();
    run.program().finish();
    ASSERT_TRUE(fs::exists(folder.path() / "ED.ARY")) << i;
    const Bytes now = folder.editFile();
    EXPECT_TRUE(now == clean.old || now == clean.expected) << i;
    EXPECT_TRUE(folder.backupIsNoneOr(clean.old)) << i;
    oldLeft += now == clean.old;
    newLeft += now == clean.expected;
    const std::vector<std::string> files = folder.files();
    temporaryLeft += files != folder.usersFiles();
  }
  folder.restore(clean.old);
  const ProcessResult again =
      runCustomizer("", folder.path(), argumentsOf(GetParam(), "set"), true);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(folder.files(), folder.usersFiles());
  std::cout << GetParam().name << ": TerminateProcess at random moments of a "
            << writeBackTime.count() << " us write-back: " << kKills << ", old file left "
            << oldLeft << ", new file left " << newLeft
            << ", no edit file 0, a temporary file left " << temporaryLeft
            << ", all removed by the next run\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsKills,
                         testing::Values(kNewFile, kInPlace, kNewFileWithBackup), kCaseName);

// Another program that acts once right before a call of the write-back, as the
// rivals of the POSIX race table (write_back_race_test.cpp) do, but for the
// exchanges and links that Windows has not: what it leaves, and whether it
// removed the loaded file itself.
struct RivalOutcome {
  std::string leaves;
  bool removedTheLoadedFile = false;
};

bool isTemporary(const std::string& name) {
  return isTemporaryOf(name, "ED.ARY");
}

std::vector<std::string> temporaries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("."))
    if (isTemporary(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  return names;
}

bool holdsTheFile(const std::string& name, const Bytes& bytes) {
  return fs::is_regular_file(name) && toBytes(readFile(name)) == bytes;
}

// Renames a new file of `bytes` over `target`; true when that removed the loaded
// file. Windows may refuse while the run holds the target: then it stays beside.
bool renameOver(const Bytes& bytes, const std::string& target, const Bytes& loaded) {
  const bool holdsLoaded = holdsTheFile(target, loaded);
  writeFile("RIVAL.NEW", toText(bytes));
  return MoveFileExW(L"RIVAL.NEW", fs::path(target).c_str(), MOVEFILE_REPLACE_EXISTING) &&
         holdsLoaded;
}

struct WindowsRivalAct : NamedCase {
  std::function<RivalOutcome(const Bytes& loaded)> act;
  // Whether it renames over the edit name, which no check closes right before the
  // run's own rename without an exchange.
  bool overTheName;
};

const Bytes kRivals = makeEditFile(9), kRivalsNewer = makeEditFile(10);

const WindowsRivalAct kWindowsActs[] = {
    {"RenamesItsVersionOverTheName",
     [](const Bytes& loaded) {
       return RivalOutcome{toText(kRivals), renameOver(kRivals, "ED.ARY", loaded)};
     },
     true},
    {"RenamesTwoVersionsInARow",
     [](const Bytes& loaded) {
       const bool removed = renameOver(kRivals, "ED.ARY", loaded);
       return RivalOutcome{toText(kRivalsNewer),
                           renameOver(kRivalsNewer, "ED.ARY", loaded) || removed};
     },
     true},
    {"RemovesTheTemporaryFile",
     [](const Bytes& loaded) {
       RivalOutcome outcome;
       for (const std::string& name : temporaries()) {
         const bool holdsLoaded = holdsTheFile(name, loaded);
         outcome.removedTheLoadedFile |= DeleteFileW(fs::path(name).c_str()) && holdsLoaded;
       }
       return outcome;
     },
     false},
    {"ReplacesTheTemporaryFile",
     [](const Bytes& loaded) {
       RivalOutcome outcome;
       for (const std::string& name : temporaries()) {
         outcome.removedTheLoadedFile |= renameOver(kRivals, name, loaded);
         outcome.leaves = toText(kRivals);
       }
       return outcome;
     },
     true},
};

// True when a file of the folder, under a name no run removes, holds `bytes`.
bool keptUnderAName(const std::string& bytes) {
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (!isTemporary(name) && entry.is_regular_file() && readFile(name) == bytes) return true;
  }
  return false;
}

class WindowsRace : public testing::TestWithParam<Road> {};

// At every call of the write-back a rival acts once: no file of its is removed
// or left under a name a later run removes, the loaded bytes are never lost by
// the run, and the status says truly whether the name holds the change, but for
// the window that only an exchanging rename would close.
TEST_P(WindowsRace, NoRivalsFileOrLoadedBytesAreLostAndTheStatusIsTrue) {
  const CleanRun clean(GetParam());
  const std::vector<std::string>& log = clean.plan.log;
  // The index of the last `call` before `end`.
  const auto lastBefore = [&](const char* call, std::size_t end) {
    const auto until = log.begin() + static_cast<std::ptrdiff_t>(end);
    return static_cast<std::size_t>(
        std::find(std::make_reverse_iterator(until), log.rend(), call).base() - log.begin() - 1);
  };
  // From the look at the name that begins the write-back.
  const std::size_t start = lastBefore("createFile to look", clean.plan.indexOf("reOpenFile"));
  const std::size_t renamed = clean.replacedAt();
  // The window from after the run's last look at the name before its rename to
  // the rename; and its last look at the name, after which what comes is unseen.
  const std::size_t renameStart = clean.plan.indexOf("createFile to rename");
  const std::size_t windowStart =
      lastBefore("createFile to look", lastBefore("createFile to look", renameStart)) + 1;
  const std::size_t lastLook = GetParam().secondLink
                                   ? lastBefore("createFile to look", log.size())
                                   : clean.plan.indexOf("createFile to look", renamed);
  int races = 0, succeeded = 0;
  for (std::size_t index = start; index < log.size(); ++index) {
    for (const WindowsRivalAct& act : kWindowsActs) {
      const bool inTheWindow =
          !GetParam().secondLink && index >= windowStart && index <= renamed && act.overTheName;
      if (inTheWindow) continue;
      SCOPED_TRACE(std::string(act.name) + " before call " + std::to_string(index + 1) + ": " +
                   log[index]);
      FaultRun run(clean.old, GetParam());
      RivalOutcome outcome;
      FaultPlan plan;
      plan.hitAt = static_cast<int>(index) + 1;
      plan.action = FaultPlan::Action::actBefore;
      plan.error = ERROR_GEN_FAILURE;
      plan.act = [&] { outcome = act.act(clean.old); };
      const int status = run.run(plan);
      ++races;
      succeeded += status == 0;
      if (index <= lastLook) {
        EXPECT_EQ(status == 0, holdsTheFile("ED.ARY", clean.expected)) << status;
      }
      if (!outcome.leaves.empty()) {
        EXPECT_TRUE(keptUnderAName(outcome.leaves));
      }
      if (status != 0 && !outcome.removedTheLoadedFile && index <= renamed) {
        EXPECT_TRUE(keptUnderAName(toText(clean.old)));
      }
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
  }
  std::cout << GetParam().name << ": races " << races << " (at " << log.size() - start
            << " calls of the write-back), runs that succeeded " << succeeded << "\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsRace, testing::Values(kNewFile, kInPlace), kCaseName);

}  // namespace
