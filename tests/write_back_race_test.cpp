// The write-back raced by another program, as the fault table fails calls: right
// before every call of a run's write-back (through the call table), a rival acts
// once, in every way it can get in the way: it renames its version over the
// name, renames two in a row, exchanges the name with its file or its folder,
// removes or replaces the run's temporary file, or puts a link in the name. For
// every call and every act, on every road: no file of the rival's is removed or
// left under a name a later run removes, the loaded file's bytes are never lost
// by the run, what the run keeps it says where it is, and the status says truly
// whether the name holds the change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/command_line.h"
#include "console/console.h"
#include "os/posix/system.h"
#include "tests/edit_file_fixture.h"
#include "tests/os_faults.h"
#include "tests/process_runner.h"
#include "tests/test_cases.h"
#include "writeback/temporary_name.h"

namespace fs = std::filesystem;

namespace {

const Bytes kOld = makeEditFile(7);
const std::string kRivalsVersion = toText(makeEditFile(9));
const std::string kRivalsNewerVersion = toText(makeEditFile(10));
// A file of the user's that the rival's link points to.
const std::string kOtherFile = "OTHER";
const std::string kOthersContents = "the user's other file";

bool isTemporary(const std::string& name) {
  return isTemporaryOf(name, "ED.ARY");
}

// What the rival leaves in the folder, which must still be there after the run:
// a file of these bytes, a folder holding a file "note", or a link to OTHER.
enum class Leaves { nothing, file, folder, link };

// What a rival act did: what it leaves, and whether it removed the loaded file
// itself (by renaming over the name or a temporary name that held it).
struct ActOutcome {
  Leaves leaves = Leaves::nothing;
  std::string bytes;
  bool removedTheLoadedFile = false;
};

// True when the name `name` holds a regular file of the loaded file's bytes.
bool holdsTheLoadedFile(const fs::path& name) {
  return fs::is_regular_file(fs::symlink_status(name)) && readFile(name) == toText(kOld);
}

// The rival's rename of a new file of `bytes` over `target`.
bool renameOver(const std::string& bytes, const fs::path& target) {
  const bool removesTheLoadedFile = holdsTheLoadedFile(target);
  writeFile("RIVAL.NEW", bytes);
  fs::rename("RIVAL.NEW", target);
  return removesTheLoadedFile;
}

bool exchange(const char* first, const char* second) {
  return ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0;
}

// The run's temporary names in the folder now.
std::vector<std::string> temporaries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (isTemporary(entry.path().filename())) names.push_back(entry.path().filename());
  }
  return names;
}

struct RivalAct : NamedCase {
  std::function<ActOutcome()> act;
};

const RivalAct kActs[] = {
    {"RenamesItsVersionOverTheName",
     [] {
       return ActOutcome{Leaves::file, kRivalsVersion, renameOver(kRivalsVersion, "ED.ARY")};
     }},
    {"RenamesTwoVersionsInARow",
     [] {
       const bool removed = renameOver(kRivalsVersion, "ED.ARY");
       renameOver(kRivalsNewerVersion, "ED.ARY");
       return ActOutcome{Leaves::file, kRivalsNewerVersion, removed};
     }},
    {"ExchangesTheNameWithItsFile",
     [] {
       writeFile("RIVAL", kRivalsVersion);
       EXPECT_TRUE(exchange("RIVAL", "ED.ARY"));
       return ActOutcome{Leaves::file, kRivalsVersion, false};
     }},
    {"ExchangesTheNameWithItsFolder",
     [] {
       fs::create_directory("RIVALDIR");
       writeFile("RIVALDIR/note", "the rival's");
       EXPECT_TRUE(exchange("RIVALDIR", "ED.ARY"));
       return ActOutcome{Leaves::folder, {}, false};
     }},
    {"RemovesTheTemporaryFile",
     [] {
       ActOutcome outcome;
       for (const std::string& name : temporaries()) {
         outcome.removedTheLoadedFile |= holdsTheLoadedFile(name);
         fs::remove(name);
       }
       return outcome;
     }},
    {"ReplacesTheTemporaryFile",
     [] {
       ActOutcome outcome;
       for (const std::string& name : temporaries()) {
         const bool removed = renameOver(kRivalsVersion, name);
         outcome =
             ActOutcome{Leaves::file, kRivalsVersion, outcome.removedTheLoadedFile || removed};
       }
       return outcome;
     }},
    {"PutsALinkInTheName",
     [] {
       const bool removed = holdsTheLoadedFile("ED.ARY");
       fs::create_symlink(kOtherFile, "RIVAL.LINK");
       fs::rename("RIVAL.LINK", "ED.ARY");
       return ActOutcome{Leaves::link, {}, removed};
     }},
};

// True when the folder holds what the rival left, under a name no run removes.
bool rivalsLeftoverIsKept(const ActOutcome& outcome) {
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename();
    if (isTemporary(name)) continue;
    switch (outcome.leaves) {
      case Leaves::nothing:
        return true;
      case Leaves::file:
        if (entry.is_regular_file() && !entry.is_symlink() && readFile(name) == outcome.bytes)
          return true;
        break;
      case Leaves::folder:
        if (!entry.is_symlink() && entry.is_directory() && fs::exists(entry.path() / "note"))
          return true;
        break;
      case Leaves::link:
        if (entry.is_symlink() && fs::read_symlink(name) == kOtherFile) return true;
        break;
    }
  }
  return outcome.leaves == Leaves::nothing;
}

// True when a regular file of the folder, under a name no run removes, holds
// the loaded file's bytes.
bool loadedBytesAreKept() {
  for (const auto& entry : fs::directory_iterator(".")) {
    if (!isTemporary(entry.path().filename()) && holdsTheLoadedFile(entry.path())) return true;
  }
  return false;
}

struct RaceRoad : NamedCase {
  std::function<OsCalls(OsCalls)> adjust;
  // The edit file has a second name, LINK.ARY, and is written in place.
  bool secondLink = false;
  // The call by which the new file takes the name; none in place.
  std::string replacingCall;
  // The run keeps a backup: the old file itself, by a second name where the new
  // file is renamed over the name.
  bool backup = false;

  // The last call of a clean run by which the write-back looks at the name: the
  // first look after the replacing call, or in place the look after the write.
  std::size_t lastLookAt(const FaultPlan& clean) const {
    if (replacingCall.empty())
      return static_cast<std::size_t>(
          std::find(clean.log.rbegin(), clean.log.rend(), "fstatat").base() - clean.log.begin() -
          1);
    return clean.indexOf("fstatat", clean.indexOf(replacingCall));
  }
  // The windows that no check closes, which docs/write-back.md states: without an
  // exchanging rename, whatever comes in the name's place or the temporary's
  // after the last look at them and before the rename; and a temporary replaced
  // between the run's last look at it and its removal.
  bool inAWindow(const FaultPlan& clean, std::size_t index, const std::string& act) const {
    if (replacingCall == "renameat") {
      // After the look at the name, the second look before the rename.
      const auto rename =
          clean.log.begin() + static_cast<std::ptrdiff_t>(clean.indexOf("renameat"));
      const auto temporaryLook =
          std::find(std::make_reverse_iterator(rename), clean.log.rend(), "fstatat");
      const auto nameLook = std::find(std::next(temporaryLook), clean.log.rend(), "fstatat");
      const std::size_t windowStart = static_cast<std::size_t>(nameLook.base() - clean.log.begin());
      if (index >= windowStart && index <= clean.indexOf("renameat"))
        return act != "RemovesTheTemporaryFile";
    }
    return clean.log[index] == "unlinkat" && act == "ReplacesTheTemporaryFile";
  }
  // Whether the loaded file is still there to keep when the rival acts before
  // call `index`: a rename over the name has replaced it.
  bool loadedFileThere(const FaultPlan& clean, std::size_t index) const {
    return replacingCall != "renameat" || index <= clean.indexOf("renameat");
  }
};

const RaceRoad kRoads[] = {
    {"Exchanging", [](OsCalls calls) { return calls; }, false, "renameat2"},
    {"WithoutExchange", withoutRenameFlags, false, "renameat"},
    {"InPlaceForASecondLink", [](OsCalls calls) { return calls; }, true, ""},
    {"ExchangingWithBackup", [](OsCalls calls) { return calls; }, false, "renameat2", true},
    {"WithoutExchangeWithBackup", withoutRenameFlags, false, "renameat", true},
};

// A folder with the edit file, the data file and the user's other file; the run
// is made in it, from the shell, with its calls counted by a plan.
class RaceRun {
 public:
  explicit RaceRun(const RaceRoad& road) : previous_(fs::current_path()), road_(road) {
    writeFile(dir_ / "ED.ARY", toText(kOld));
    if (road.secondLink) fs::create_hard_link(dir_ / "ED.ARY", dir_ / "LINK.ARY");
    writeFile(dir_ / "SET.DAT", "tab = 8\n");
    writeFile(dir_ / kOtherFile, kOthersContents);
    fs::current_path(dir_.path());
  }
  ~RaceRun() { fs::current_path(previous_); }

  int run(FaultPlan& plan) {
    std::ostringstream out;
    int status;
    {
      PosixSystem system(withFaults(road_.adjust(OsCalls::real()), plan, {}), makeConsole, -1, -1);
      std::vector<std::string> args = {"--clear-keys", "ed", "set"};
      if (road_.backup) args.insert(args.begin(), "--backup");
      status = runCommandLine(parseCommandLine(args), system, out, err_);
    }
    return status;
  }
  std::string err() const { return err_.str(); }

 private:
  fs::path previous_;
  const RaceRoad& road_;
  TempDir dir_;
  std::ostringstream err_;
};

class WriteBackRace : public testing::TestWithParam<RaceRoad> {};

TEST_P(WriteBackRace, NoRivalsFileOrLoadedBytesAreLostAndTheStatusIsTrue) {
  const RaceRoad& road = GetParam();
  FaultPlan clean;
  Bytes expected;
  {
    RaceRun run(road);
    ASSERT_EQ(run.run(clean), 0) << run.err();
    expected = toBytes(readFile("ED.ARY"));
  }
  // From the check that begins the write-back.
  const std::size_t start = clean.indexOf("open for writing") - 1;
  const std::size_t lastLook = road.lastLookAt(clean);
  ASSERT_LT(start, clean.log.size());
  int races = 0, succeeded = 0, kept = 0;
  for (std::size_t index = start; index < clean.log.size(); ++index) {
    for (const RivalAct& act : kActs) {
      if (road.inAWindow(clean, index, act.name)) continue;
      SCOPED_TRACE(std::string(act.name) + " before call " + std::to_string(index + 1) + ": " +
                   clean.log[index]);
      RaceRun run(road);
      ActOutcome outcome;
      FaultPlan plan;
      plan.hitAt = static_cast<int>(index) + 1;
      plan.action = FaultPlan::Action::actBefore;
      plan.act = [&] { outcome = act.act(); };
      const int status = run.run(plan);
      ++races;
      const bool changeIn = fs::is_regular_file(fs::symlink_status("ED.ARY")) &&
                            toBytes(readFile("ED.ARY")) == expected;
      // What the rival does after the write-back's last look at the name is its own
      // later save.
      if (index <= lastLook) {
        EXPECT_EQ(status == 0, changeIn) << status << " " << run.err();
      }
      EXPECT_TRUE(rivalsLeftoverIsKept(outcome));
      if (status != 0 && !outcome.removedTheLoadedFile && road.loadedFileThere(clean, index)) {
        EXPECT_TRUE(loadedBytesAreKept());
      }
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
      EXPECT_EQ(readFile(kOtherFile), kOthersContents);
      for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename();
        if (!name.starts_with(".customizer-kept-")) continue;
        ++kept;
        EXPECT_NE(run.err().find(name), std::string::npos) << "not said: " << name;
      }
      succeeded += status == 0;
    }
  }
  std::cout << road.name << ": races " << races << " (at " << clean.log.size() - start
            << " calls of the write-back), runs that succeeded " << succeeded
            << ", files kept beside " << kept << "\n";
}

INSTANTIATE_TEST_SUITE_P(Roads, WriteBackRace, testing::ValuesIn(kRoads), kCaseName);

// A rival renames its version over the name right before the exchange, and the
// exchange back fails: the name holds the change, and the status says so; the
// rival's version, out of the name, is kept under a name no run removes, and the
// run says where.
RaceRoad exchangeBackFails(int& exchanges) {
  return {"ExchangeBackFails",
          [&exchanges](OsCalls calls) {
            calls.renameat2 = [real = calls.renameat2, &exchanges](int from, const char* a, int to,
                                                                   const char* b, unsigned flags) {
              if (++exchanges == 1) renameOver(kRivalsVersion, "ED.ARY");
              if (exchanges == 2) {
                errno = EIO;
                return -1;
              }
              return real(from, a, to, b, flags);
            };
            return calls;
          },
          false, "renameat2"};
}

// The name under which the run kept a file beside the edit file, if it did.
std::string keptName() {
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().starts_with(".customizer-kept-"))
      return entry.path().filename();
  return {};
}

TEST(WriteBackRaceExchangeBack, ThatFailsKeepsTheRivalsVersionAndSaysWhere) {
  int exchanges = 0;
  const RaceRoad road = exchangeBackFails(exchanges);
  RaceRun run(road);
  FaultPlan plan;
  EXPECT_EQ(run.run(plan), 0) << run.err();
  EXPECT_EQ(exchanges, 2);
  EXPECT_NE(toBytes(readFile("ED.ARY")), kOld);
  EXPECT_TRUE(rivalsLeftoverIsKept(ActOutcome{Leaves::file, kRivalsVersion, false}));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  const std::string kept = keptName();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(run.err().find(kept), std::string::npos) << run.err();
}

// A run killed while this one waited for the edit file's lock leaves its
// temporary file; this run, the next to hold the lock, removes it.
TEST(WriteBackLeftovers, ATemporaryMadeWhileTheRunWaitsForTheLockIsRemoved) {
  FaultPlan clean;
  {
    RaceRun run(kRoads[0]);
    ASSERT_EQ(run.run(clean), 0) << run.err();
  }
  RaceRun run(kRoads[0]);
  FaultPlan plan;
  plan.hitAt = static_cast<int>(clean.indexOf("flock")) + 1;
  plan.action = FaultPlan::Action::actBefore;
  plan.act = [] { writeFile(temporaryName("ED.ARY", 42), kRivalsVersion); };
  EXPECT_EQ(run.run(plan), 0) << run.err();
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The same race in the dialogue, its names typed through a pipe and its console
// a file: where standard error is a terminal it says there where the rival's
// version is kept; its console's bytes are the same either way.
TEST(WriteBackRaceExchangeBack, ThatFailsInTheDialogueIsSaidWhereStandardErrorIsATerminal) {
  std::optional<std::string> console;
  for (const bool errorsToTerminal : {false, true}) {
    SCOPED_TRACE(errorsToTerminal ? "standard error a terminal" : "standard error a file");
    int exchanges = 0;
    const RaceRoad road = exchangeBackFails(exchanges);
    RaceRun run(road);
    writeFile("TYPED", "ed\nset\n");
    const int typed = ::open("TYPED", O_RDONLY | O_CLOEXEC);
    const int shown = ::open("SHOWN", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(typed, 0);
    ASSERT_GE(shown, 0);
    OsCalls calls = road.adjust(OsCalls::real());
    calls.isatty = [errorsToTerminal](int fd) {
      return fd == STDERR_FILENO ? int(errorsToTerminal) : ::isatty(fd);
    };
    std::ostringstream out, err;
    int status;
    {
      PosixSystem system(calls, makeConsole, typed, shown);
      status = runCommandLine(parseCommandLine({}), system, out, err);
    }
    ::close(typed);
    ::close(shown);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(exchanges, 2);
    const std::string kept = keptName();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(err.str(), errorsToTerminal ? "customizer: ED.ARY: another program put a file of "
                                            "its own in the way of the write-back; it is kept as " +
                                                kept + "\n"
                                          : "");
    const std::string shownBytes = readFile("SHOWN");
    EXPECT_TRUE(shownBytes.ends_with("Function complete!!\r\n")) << shownBytes;
    if (console) {
      EXPECT_EQ(shownBytes, *console);
    }
    console = shownBytes;
  }
}

}  // namespace
