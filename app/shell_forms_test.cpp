// Apply and --diff in memory: names as given and "-", what --diff says against
// what the run then does, backups and key areas kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <utility>

#include "app/apply_mode.h"
#include "app/check_mode.h"
#include "app/diff_mode.h"
#include "app/program.h"
#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "os/platform.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

struct Result {
  std::string out;
  std::string err;
  int status;
};

using ShellMode = int (*)(SystemServices&, const RunOptions&, std::string_view, std::string_view,
                          std::ostream&, std::ostream&);

RunOptions withKeys(UnnamedKeys unnamed, std::optional<BackupNaming> backup = {}) {
  return {std::move(backup), false, unnamed, {}};
}

Result run(ShellMode mode, MemorySystem& system, const std::string& edit, const std::string& data,
           const RunOptions& options = {}) {
  std::ostringstream out, err;
  const int status = mode(system, options, edit, data, out, err);
  return {out.str(), err.str(), status};
}

// An edit file whose F keys hold "dir^M" and "cls" and whose Sf keys hold "exit".
Bytes editFileWithKeys() {
  MemorySystem system;
  system.files["ED.ARY"] = makeEditFile(3);
  system.files["SET.DAT"] = toBytes("tab = 8\nf1 =dir^M\nf2 =cls\nsf1 =exit\n");
  EXPECT_EQ(runProgram(system, TypedNames{"ed", "set"}), 0);
  return system.files["ED.ARY"];
}

// `text` with the platform's line end for each LF, as apply and --diff end lines.
std::string withLineEnds(const std::string& text) {
  std::string ended;
  for (const char c : text) {
    if (c == '\n') {
      ended += kTextLineEnd;
    } else {
      ended += c;
    }
  }
  return ended;
}

std::string areaOf(const Bytes& edit, const Field& place) {
  return std::string(edit.begin() + place.offset, edit.begin() + place.end());
}

TEST(GivenNames, AnExistingFileIsUsedAsGivenAndOthersAsTypedNames) {
  MemorySystem system;
  system.files["ED.ARY"] = editFileWithKeys();
  system.files["mine"] = toBytes("tab = 4\nf1 =x\nsf1 =y\n");
  EXPECT_EQ(run(applyDataFile, system, "ed", "mine", withKeys(UnnamedKeys::emptied)).status, 0);
  EXPECT_EQ(system.opened, (std::vector<std::string>{"ed", "ED.ARY", "mine"}));
}

TEST(GivenNames, MessagesNameTheFileAsGiven) {
  MemorySystem system;
  system.files["ED.ARY"] = editFileWithKeys();
  system.files["SET.DAT"] = toBytes("tab = 6\n");
  EXPECT_EQ(run(applyDataFile, system, "ed", "set").err,
            "set:1: error: tab takes 4 or 8: tab = 6\n");
  EXPECT_EQ(run(applyDataFile, system, "ed", "nosuch").err,
            "customizer: nosuch: " + systemError(ENOENT).text() + "\n");
}

struct StandardInputCase : NamedCase {
  ShellMode mode;
  int status;
};

class StandardInput : public testing::TestWithParam<StandardInputCase> {};

TEST_P(StandardInput, IsTheDataFileNamedDash) {
  MemorySystem system;
  system.files["ED.ARY"] = editFileWithKeys();
  system.files[std::string(MemorySystem::kStandardInput)] = toBytes("tab = 4\n");
  const Result result = run(GetParam().mode, system, "ed", "-", withKeys(UnnamedKeys::kept));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(system.files.count("-.DAT"), 0u);
  EXPECT_EQ(system.openFiles(), 0u);
}

int checkWithOptions(SystemServices& system, const RunOptions& options, std::string_view,
                     std::string_view data, std::ostream& out, std::ostream& err) {
  return checkDataFile(system, options, data, out, err);
}

INSTANTIATE_TEST_SUITE_P(ShellForms, StandardInput,
                         testing::Values(StandardInputCase{"Apply", applyDataFile, 0},
                                         StandardInputCase{"Diff", diffDataFile, 1},
                                         StandardInputCase{"Check", checkWithOptions, 0}),
                         kCaseName);

struct DiffCase : NamedCase {
  std::string dataFile;
  UnnamedKeys unnamed;
  std::string out;
  std::string err;
  int status;
};

class Diff : public testing::TestWithParam<DiffCase> {};

// --diff writes nothing, and what it says is what the run then does: its lines
// are the difference of --show before and after, and its status says whether
// the run changes the file or refuses it.
TEST_P(Diff, SaysWhatTheRunThenDoes) {
  const DiffCase& c = GetParam();
  MemorySystem system;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes(c.dataFile);
  const auto filesBefore = system.files;
  const Result diff = run(diffDataFile, system, "ed", "set", withKeys(c.unnamed));
  EXPECT_EQ(diff.out, withLineEnds(c.out.empty() ? "" : "--- ed\n+++ ed after set\n" + c.out));
  EXPECT_EQ(diff.err, c.err);
  EXPECT_EQ(diff.status, c.status);
  EXPECT_EQ(system.files, filesBefore);

  const Result applied = run(applyDataFile, system, "ed", "set", withKeys(c.unnamed));
  EXPECT_EQ(applied.status == 0, c.status != 2);
  if (c.status != 2) {
    EXPECT_EQ(system.files["ED.ARY"] != before, c.status == 1);
  }
}

const std::string kWaysOn =
    "customizer: ed: --keep-keys keeps every key that set does not name, --clear-keys empties "
    "them\n";

INSTANTIATE_TEST_SUITE_P(
    ShellForms, Diff,
    testing::Values(
        DiffCase{"AChange", "tab = 4\nf1 =dir^M\nf2 =cls\nsf1 =exit\n", UnnamedKeys::lossRefused,
                 "@@ -2 +2 @@\n-tab = 8\n+tab = 4\n", "", 1},
        DiffCase{"NoChange", "tab = 8\nf1 =dir^M\nf2 =cls\nsf1 =exit\n", UnnamedKeys::lossRefused,
                 "", "", 0},
        DiffCase{"LostKeys", "tab = 8\n", UnnamedKeys::lossRefused, "",
                 "customizer: ed: f1, f2 and sf1 hold text that set does not name\n" + kWaysOn, 2},
        DiffCase{"ClearedKeys", "tab = 8\n", UnnamedKeys::emptied,
                 "@@ -12,3 +11,0 @@\n-f1 =dir^M\n-f2 =cls\n-sf1 =exit\n", "", 1},
        DiffCase{"KeptKeys", "tab = 8\n", UnnamedKeys::kept, "", "", 0},
        DiffCase{"KeptKeyByKey", "tab = 8\nf1 =ls\n", UnnamedKeys::kept,
                 "@@ -12 +12 @@\n-f1 =dir^M\n+f1 =ls\n", "", 1},
        DiffCase{"Refused", "tab = 5\n", UnnamedKeys::lossRefused, "",
                 "set:1: error: tab takes 4 or 8: tab = 5\n", 2},
        DiffCase{"EmptyFile", "", UnnamedKeys::lossRefused, "",
                 "set: error: the file is empty (Data error FFFF)\n", 2}),
    kCaseName);

TEST(Diff, OfAFileThatCannotBeReadIsTrouble) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes("tab = 4\n");
  const Result diff = run(diffDataFile, system, "ed", "set");
  EXPECT_EQ(diff.err, "customizer: ed: " + systemError(ENOENT).text() + "\n");
  EXPECT_EQ(diff.status, 2);
}

TEST(KeepKeys, LeavesBothAreasOfAFileWithoutKeyLines) {
  MemorySystem system;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes("tab = 4\n");
  const Result applied = run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::kept));
  EXPECT_EQ(applied.out, withLineEnds("Sf-key: 183 bytes free\nFunction complete!!\n"));
  EXPECT_EQ(applied.err, "");
  for (const Field& area : {field::fKeys, field::sfKeys})
    EXPECT_EQ(areaOf(system.files["ED.ARY"], area), areaOf(before, area));
  EXPECT_EQ(system.files["ED.ARY"][field::tab.offset], 3);
}

// The F-key strings of `edit`, up to the last that is not empty.
std::vector<std::string> fKeysOf(const Bytes& edit) {
  EditImage image;
  std::copy_n(edit.begin(), image.bytes.size(), image.bytes.begin());
  std::vector<std::string> keys = readKeyArea(image, field::fKeys).keys;
  while (!keys.empty() && keys.back().empty())
    keys.pop_back();
  return keys;
}

struct KeyByKeyCase : NamedCase {
  std::string dataFile;
  std::vector<std::string> fKeys;  // afterwards; none where the run is refused
  std::string err;
  int status;
};

class KeyByKey : public testing::TestWithParam<KeyByKeyCase> {};

// With --keep-keys each line changes its own key and nothing else; --check
// reads the lines in the same way.
TEST_P(KeyByKey, ChangesTheKeysNamedAndKeepsTheOthers) {
  const KeyByKeyCase& c = GetParam();
  MemorySystem system;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes(c.dataFile);
  const Result applied = run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::kept));
  EXPECT_EQ(applied.err, c.err);
  EXPECT_EQ(applied.status, c.status);
  EXPECT_EQ(fKeysOf(system.files["ED.ARY"]), c.status == 0 ? c.fKeys : fKeysOf(before));
  EXPECT_EQ(areaOf(system.files["ED.ARY"], field::sfKeys), areaOf(before, field::sfKeys));
}

const std::string k75(75, 'a');

INSTANTIATE_TEST_SUITE_P(
    KeepKeys, KeyByKey,
    testing::Values(
        KeyByKeyCase{"OneKey", "f2 =x^M\n", {"dir\r", "x\r"}, "", 0},
        KeyByKeyCase{"AKeyAfterTheLast", "f4 =y\n", {"dir\r", "cls", "", "y"}, "", 0},
        KeyByKeyCase{"KeysOutOfOrder", "f3 =c\nf1 =a\n", {"a", "cls", "c"}, "", 0},
        KeyByKeyCase{"AKeyEmptied", "f1 =\n", {"", "cls"}, "", 0},
        KeyByKeyCase{"KeyTen", "f0 =z\n", {"dir\r", "cls", "", "", "", "", "", "", "", "z"}, "", 0},
        KeyByKeyCase{
            "AKeyTwice", "f2 =a\nf2 =b\n", {}, "set:2: error: f2 is given already: f2 =b\n", 255},
        KeyByKeyCase{"KeyTenAsF0AndF10",
                     "f0 =a\nf10 =b\n",
                     {},
                     "set:2: error: f10 is given already: f10 =b\n",
                     255},
        KeyByKeyCase{
            "ANamedKeyThatDoesNotFit",
            "f3 =" + k75 + "\n",
            {},
            "set:1: error: the F-key strings need 85 bytes, the area holds 80: f3 =" + k75 + "\n",
            255},
        KeyByKeyCase{
            "AKeptKeyPushedOut",
            "tab = 4\nf1 =" + k75 + "a\n",
            {},
            "set:2: error: the F-key strings need 81 bytes, the area holds 80: f1 =" + k75 + "a\n",
            255},
        KeyByKeyCase{"AKeyAfterTheUnfitOne",
                     "f3 =\nf1 =" + k75 + "a\n",
                     {},
                     "set:1: error: the F-key strings need 82 bytes, the area holds 80: f3 =\n",
                     255},
        KeyByKeyCase{"ExactlyFull",
                     "f1 =" + std::string(71, 'a') + "\n",
                     {std::string(71, 'a'), "cls"},
                     "",
                     0}),
    kCaseName);

// An area that is not strings followed by zeros is kept whole when no line
// names a key of it, and cannot be changed key by key.
TEST(KeepKeys, AnAreaOfOtherBytesIsKeptWholeOrRefused) {
  MemorySystem system;
  Bytes before = editFileWithKeys();
  before[field::fKeys.end() - 1] = 'x';
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes("sf1 =a\n");
  EXPECT_EQ(run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::kept)).status, 0);
  EXPECT_EQ(areaOf(system.files["ED.ARY"], field::fKeys), areaOf(before, field::fKeys));
  system.files["SET.DAT"] = toBytes("f2 =a\n");
  const Result refused = run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::kept));
  EXPECT_EQ(refused.err,
            "set:1: error: the F-key area of the edit file is not strings followed by zeros, so "
            "its keys cannot be changed one by one; --clear-keys empties it: f2 =a\n");
  EXPECT_EQ(refused.status, 255);
}

TEST(KeepKeys, CheckReadsKeyLinesInAnyOrder) {
  MemorySystem system;
  system.files["SET.DAT"] = toBytes("f3 =c\nf1 =a\n");
  EXPECT_EQ(run(checkWithOptions, system, "", "set", withKeys(UnnamedKeys::kept)).out,
            "set: 2 setting lines; the F keys take 5 of 80 bytes, the Sf keys 0 of 188; keys f2, "
            "f4 to f10 and sf1 to sf10 will be empty\n");
  EXPECT_EQ(run(checkWithOptions, system, "", "set").status, 1);
  // --clear-keys reads them in order, as the dialogue does.
  EXPECT_EQ(run(checkWithOptions, system, "", "set", withKeys(UnnamedKeys::emptied)).status, 1);
}

struct BackupCase : NamedCase {
  std::string dataFile;
  int backupError;  // of keeping the backup; 0 for none
  int status;
  // What the system can do: exchange two names, give a file a second name.
  bool exchangesNames = true;
  bool linksFiles = true;
};

class Backup : public testing::TestWithParam<BackupCase> {};

const std::string kBackedUp = "tab = 4\nf1 =x\nsf1 =y\n";

// The backup holds the old contents: the old file itself, but where the system
// can neither exchange names nor give a file a second name; when it cannot be
// made, or the run is refused, there is none, the edit file is as it was, and
// nothing is left beside it.
TEST_P(Backup, KeepsTheOldContentsBeforeTheWriteBack) {
  const BackupCase& c = GetParam();
  MemorySystem system;
  system.exchangesNames = c.exchangesNames;
  system.linksFiles = c.linksFiles;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes(c.dataFile);
  const int old = system.identity("ED.ARY");
  if (c.backupError != 0)
    system.failWhen(MemorySystem::FileOp::rename, "ED.ARY.bak", c.backupError);
  const Result applied =
      run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::emptied, BackupNaming(".bak")));
  EXPECT_EQ(applied.status, c.status);
  EXPECT_EQ(system.files.count("ED.ARY.bak"), c.status == 0 ? 1u : 0u);
  EXPECT_EQ(system.files.size(), c.status == 0 ? 3u : 2u);
  if (c.status == 0) {
    EXPECT_EQ(system.files["ED.ARY.bak"], before);
    EXPECT_EQ(system.identity("ED.ARY.bak") == old, c.exchangesNames || c.linksFiles);
  } else {
    EXPECT_EQ(system.files["ED.ARY"], before);
    EXPECT_EQ(system.identity("ED.ARY"), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShellForms, Backup,
    testing::Values(BackupCase{"Made", kBackedUp, 0, 0},
                    BackupCase{"MadeByASecondName", kBackedUp, 0, 0, false},
                    BackupCase{"MadeAsACopy", kBackedUp, 0, 0, false, false},
                    BackupCase{"CannotBeMade", kBackedUp, EACCES, EACCES},
                    BackupCase{"CannotBeMadeFromASecondName", kBackedUp, EACCES, EACCES, false},
                    BackupCase{"CannotBeMadeAsACopy", kBackedUp, EACCES, EACCES, false, false},
                    BackupCase{"RefusedRun", "tab = 5\n", 0, 255}),
    kCaseName);

TEST(Backup, CannotBeMadeIsSaidWithTheReason) {
  MemorySystem system;
  system.files["ED.ARY"] = editFileWithKeys();
  system.files["SET.DAT"] = toBytes("tab = 4\n");
  system.failWhen(MemorySystem::FileOp::rename, "ED.ARY~", ENOSPC);
  EXPECT_EQ(
      run(applyDataFile, system, "ed", "set", withKeys(UnnamedKeys::kept, BackupNaming("~"))).err,
      "customizer: ed: no backup can be kept as ED.ARY~ beside it: " + systemError(ENOSPC).text() +
          "\n");
}

// The old file cannot take the backup's name, nor the edit file's back, once
// the new file has taken that: the change stays in, and the old contents are
// kept beside it, which the run says.
TEST(Backup, ThatCannotBeUndoneKeepsTheOldContentsAndSaysWhere) {
  for (const bool exchanges : {true, false}) {
    SCOPED_TRACE(exchanges ? "exchanged" : "renamed over");
    MemorySystem system;
    system.exchangesNames = exchanges;
    const Bytes before = editFileWithKeys();
    system.files["ED.ARY"] = before;
    system.files["SET.DAT"] = toBytes(kBackedUp);
    system.failWhen(MemorySystem::FileOp::rename, "ED.ARY.bak", EACCES);
    // The way back: an exchange of the names, or a rename over the name.
    if (exchanges) system.failWhen(MemorySystem::FileOp::exchange, "ED.ARY", EIO, 1);
    if (!exchanges) system.failWhen(MemorySystem::FileOp::rename, "ED.ARY", EIO, 1);
    const Result applied = run(applyDataFile, system, "ed", "set",
                               withKeys(UnnamedKeys::emptied, BackupNaming(".bak")));
    EXPECT_EQ(applied.status, 0);
    EXPECT_NE(system.files["ED.ARY"], before);
    const std::string start = "customizer: ed: the old contents could not be kept as ED.ARY.bak (" +
                              systemError(EACCES).text() + "), and are kept as ";
    ASSERT_TRUE(applied.err.starts_with(start)) << applied.err;
    const std::string kept =
        applied.err.substr(start.size(), applied.err.find('\n') - start.size());
    EXPECT_EQ(system.files[kept], before);
  }
}

struct RivalNumberCase : NamedCase {
  bool exchangesNames;
  bool linksFiles;
};

class NumberedBackup : public testing::TestWithParam<RivalNumberCase> {};

// Another program takes the number that a numbered backup is to have at the
// moment it is to be given: the backup takes the next one, and the other
// program's file stays as it is; whether the old file itself or a copy becomes
// the backup.
TEST_P(NumberedBackup, TakesTheNextNumberWhereAnotherProgramTookItsOwn) {
  MemorySystem system;
  system.exchangesNames = GetParam().exchangesNames;
  system.linksFiles = GetParam().linksFiles;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["ED.ARY.~1~"] = toBytes("first");
  system.files["SET.DAT"] = toBytes(kBackedUp);
  const std::string taken = "ED.ARY.~2~";
  system.beforeFileCall = [&](MemorySystem::FileOp, const std::string& name) {
    if (name == taken && !system.files.contains(taken)) system.files[taken] = toBytes("rival");
  };
  const Result applied = run(applyDataFile, system, "ed", "set",
                             withKeys(UnnamedKeys::emptied, BackupNaming::Kind::numbered));
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(system.files[taken], toBytes("rival"));
  EXPECT_EQ(system.files["ED.ARY.~3~"], before);
  EXPECT_EQ(system.files["ED.ARY.~1~"], toBytes("first"));
  EXPECT_NE(system.files["ED.ARY"], before);
  EXPECT_EQ(system.files.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Roads, NumberedBackup,
                         testing::Values(RivalNumberCase{"Exchanged", true, true},
                                         RivalNumberCase{"ByASecondName", false, true},
                                         RivalNumberCase{"AsACopy", false, false}),
                         kCaseName);

TEST(Backup, IsKeptByTheDialogueToo) {
  MemorySystem system;
  const Bytes before = editFileWithKeys();
  system.files["ED.ARY"] = before;
  system.files["SET.DAT"] = toBytes("tab = 4\n");
  system.typedLines = {"ed", "set"};
  EXPECT_EQ(runProgram(system, std::nullopt, std::string("~")), 0);
  EXPECT_EQ(system.files["ED.ARY~"], before);
  EXPECT_NE(system.files["ED.ARY"], before);
}

// A system in which the data file's reads find no memory left.
class NoMemoryForTheDataFile final : public MemorySystem {
 public:
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override {
    if (opened.back() == "SET.DAT") throw std::bad_alloc();
    return MemorySystem::read(file, buffer);
  }
};

TEST(ShellForms, RunningOutOfMemoryIsAReportAndAStatusNotAnAbort) {
  for (const auto& [mode, status] : {std::pair<ShellMode, int>{applyDataFile, ENOMEM},
                                     std::pair<ShellMode, int>{diffDataFile, 2},
                                     std::pair<ShellMode, int>{checkWithOptions, 2}}) {
    NoMemoryForTheDataFile system;
    const Bytes before = editFileWithKeys();
    system.files["ED.ARY"] = before;
    system.files["SET.DAT"] = toBytes("tab = 4\n");
    const Result result = run(mode, system, "ed", "set");
    EXPECT_EQ(result.err, "customizer: " + systemError(ENOMEM).text() + "\n");
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(system.files["ED.ARY"], before);
    EXPECT_EQ(system.openFiles(), 0u);
  }
}

// Every file operation of a run that writes -o OUT.ARY failed in turn, with the
// output file there or not: the edit file stays as it was, and OUT.ARY holds
// its old bytes (or is absent) or the whole new ones, with nothing beside it.
TEST(Output, EveryFailingOperationLeavesTheOutputFileAsItWasOrWhole) {
  const Bytes old = makeEditFile(3);
  const Bytes oldOutput = toBytes("old contents\n");
  RunOptions options = withKeys(UnnamedKeys::emptied);
  options.output = "OUT.ARY";
  for (const bool outputThere : {false, true}) {
    SCOPED_TRACE(outputThere ? "the output file there" : "no output file");
    const auto fill = [&](MemorySystem& system) {
      system.files["ED.ARY"] = old;
      system.files["SET.DAT"] = toBytes("tab = 8\n");
      if (outputThere) system.putNewFile("OUT.ARY", oldOutput);
    };
    MemorySystem clean;
    fill(clean);
    ASSERT_EQ(run(applyDataFile, clean, "ED.ARY", "SET.DAT", options).status, 0);
    const Bytes expected = clean.files.at("OUT.ARY");
    EXPECT_EQ(expected.size(), kEditFileLength);
    EXPECT_EQ(clean.files.at("ED.ARY"), old);
    for (int n = 1; n <= clean.fileCallsMade(); ++n) {
      SCOPED_TRACE("operation " + std::to_string(n));
      MemorySystem system;
      fill(system);
      system.failFileCall(n, ENOSPC);
      const Result result = run(applyDataFile, system, "ED.ARY", "SET.DAT", options);
      // A temporary name that could not be looked at or removed stays until the
      // next write-back of the file removes it.
      if (result.status == 0 && outputThere && system.files.size() > 3) {
        MemorySystem again;
        for (const auto& [name, bytes] : system.files)
          again.putNewFile(name, bytes);
        EXPECT_EQ(run(applyDataFile, again, "ED.ARY", "SET.DAT", options).status, 0);
        EXPECT_EQ(again.files.size(), 3u);
        EXPECT_EQ(again.files.at("ED.ARY"), old);
        continue;
      }
      EXPECT_EQ(system.files.at("ED.ARY"), old);
      EXPECT_EQ(system.files.size(), system.files.contains("OUT.ARY") ? 3u : 2u);
      EXPECT_EQ(system.openFiles(), 0u);
      if (result.status == 0) {
        EXPECT_EQ(system.files.at("OUT.ARY"), expected);
        continue;
      }
      EXPECT_NE(result.err, "");
      const auto now = system.files.find("OUT.ARY");
      EXPECT_TRUE(now == system.files.end() ? !outputThere
                                            : now->second == expected || now->second == oldOutput);
    }
  }
}

}  // namespace
