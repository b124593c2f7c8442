#include "customizer/edit_image.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"

namespace {

struct NameCase {
  std::string typed;
  std::string extension;
  std::string name;
  bool typedEmpty;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '[' << c.typed << ']';
}

class NormaliseNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(NormaliseNameCases, GivesTheNameToOpen) {
  const NormalisedName result = normaliseName(GetParam().typed, GetParam().extension);
  EXPECT_EQ(result.name, GetParam().name);
  EXPECT_EQ(result.typedEmpty, GetParam().typedEmpty);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, NormaliseNameCases,
    testing::Values(NameCase{"ed", ".ARY", "ED.ARY", false},
                    NameCase{"ed.x", ".ARY", "ED.X", false},
                    NameCase{"..\\ed", ".ARY", "..\\ED", false},
                    NameCase{"dir.d/ed", ".ARY", "DIR.D/ED", false},
                    NameCase{"sub/Set", ".DAT", "SUB/SET.DAT", false},
                    NameCase{"ed.", ".ARY", "ED.", false}, NameCase{"", ".ARY", ".ARY", true},
                    NameCase{"", ".DAT", ".DAT", true},
                    NameCase{" a b ", ".DAT", " A B .DAT", false},
                    NameCase{"\x82\x61\x62", ".ARY", "\x82\x61\x42.ARY", false},
                    NameCase{"\x82\x82\x61", ".ARY", "\x82\x82\x61.ARY", false},
                    NameCase{"\x7F\x61", ".ARY", "\x7F\x41.ARY", false},
                    NameCase{"\xFFz{", ".ARY", "\xFFz{.ARY", false}));

// A run whose data file sets one switch; `editFile` replaces the made-up edit
// file, or removes it.
MemoryRun editRun(std::optional<Bytes> editFile) {
  MemoryRun run("insert =1\n");
  if (editFile) {
    run.system.files["ED.ARY"] = run.editBefore = *editFile;
  } else {
    run.system.files.erase("ED.ARY");
  }
  return run;
}

Bytes resized(Bytes file, std::size_t length) {
  file.resize(length, 0x55);
  return file;
}

struct LoadCase {
  const char* name;
  std::optional<Bytes> editFile;
  int failCall;  // the file operation that fails with EIO, or 0
  std::string shown;
  int status;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadFailures : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadFailures, EndTheRunWithoutWriting) {
  const LoadCase& c = GetParam();
  MemoryRun run = editRun(c.editFile);
  if (c.failCall != 0) run.system.failFileCall(c.failCall, EIO);
  run.go();
  EXPECT_EQ(run.shown(), c.shown);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.system.opened.front(), "ED.ARY");
  if (c.editFile) {
    EXPECT_EQ(run.system.files["ED.ARY"], *c.editFile);
  }
}

Bytes wrongVersion() {
  Bytes file = makeEditFile();
  file[field::version.offset] = 0x03;
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    EditFile, LoadFailures,
    testing::Values(LoadCase{"Missing", std::nullopt, 0, "E error ", ENOENT},
                    LoadCase{"OpenFails", makeEditFile(), 1, "E error ", EIO},
                    LoadCase{"ReadFails", makeEditFile(), 2, "E error ", EIO},
                    LoadCase{"Empty", Bytes{}, 0, "0000    Data error\r\nend\r\n", 251},
                    LoadCase{"OneByteShort", resized(makeEditFile(), kEditFileLength - 1), 0,
                             "2B00    Data error\r\nend\r\n", 251},
                    LoadCase{"OneByteLong", resized(makeEditFile(), kEditFileLength + 1), 0,
                             "2B02    Data error\r\nend\r\n", 251},
                    LoadCase{"LongerThanTheBuffer", resized(makeEditFile(), 20000), 0,
                             "2EE2    Data error\r\nend\r\n", 251},
                    LoadCase{"WrongVersionWord", wrongVersion(), 0, "2B01    Data error\r\nend\r\n",
                             251}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(WriteBack, EmptiesTheKeyAreasAndChangesNothingElse) {
  MemoryRun run("insert =1\n");
  const Bytes before = run.editBefore;
  run.go();
  EXPECT_EQ(run.shown(), "Sf-key: 188 bytes free\r\nFunction complete!!\r\n");
  EXPECT_EQ(run.status, exit_status::kSuccess);
  const Bytes& after = run.system.files["ED.ARY"];
  ASSERT_EQ(after.size(), kEditFileLength);
  EXPECT_EQ(changesOutsideFieldMap(before, after), std::vector<std::size_t>{});
  for (const Field& area : {field::fKeys, field::sfKeys}) {
    for (std::size_t i = area.offset; i < area.end(); ++i)
      EXPECT_EQ(after[i], 0) << i;
  }
  // The settings' single places are left alone when no line sets them.
  EXPECT_EQ(after[field::tab.offset], before[field::tab.offset]);
  EXPECT_EQ(run.system.opened, (std::vector<std::string>{"ED.ARY", "SET.DAT", "ED.ARY"}));
}

// The number of file operations of a valid run; the last three are the
// write-back's open, replace and close.
int fileCallsOfAValidRun() {
  MemoryRun run("insert =1\n");
  return run.go().system.fileCalls();
}

TEST(WriteBack, FailureReportsWriteErrorAndKeepsTheFile) {
  const int calls = fileCallsOfAValidRun();
  for (const int failing : {calls - 2, calls - 1}) {
    MemoryRun run("insert =1\n");
    const Bytes before = run.editBefore;
    run.system.failFileCall(failing, ENOSPC);
    run.go();
    EXPECT_EQ(run.shown(), "Sf-key: 188 bytes free\r\nwrite error\r\n");
    EXPECT_EQ(run.status, ENOSPC);
    EXPECT_EQ(run.system.files["ED.ARY"], before);
  }
}

TEST(WriteBack, FailedClosesAreOfNoInterest) {
  // The edit file's close after the load, and after the write-back.
  for (const int failing : {3, fileCallsOfAValidRun()}) {
    MemoryRun run("insert =1\n");
    run.system.failFileCall(failing, EIO);
    EXPECT_EQ(run.go().status, exit_status::kSuccess);
  }
}

}  // namespace
