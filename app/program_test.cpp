/*
 * Runs the dialogue against an in-memory system and checks how a run ends when its data file
 * cannot be used: the last console text, the exit status and an edit file with its bytes
 * unchanged. One test throws from a read of the data file; the parameterized one takes its failure
 * from an OpenCase.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

#include "tests/edit_file_fixture.h"
#include "tests/memory_run.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

// A system in which the data file's reads find no memory left.
class NoMemoryForTheDataFile final : public MemorySystem {
 public:
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override {
    // The edit file is opened and loaded first, so its reads still succeed; the throw starts once
    // SET.DAT is the last name opened.
    if (opened.back() == "SET.DAT") throw std::bad_alloc();
    return MemorySystem::read(file, buffer);
  }
};

TEST(Program, RunningOutOfMemoryIsAReportAndAStatusNotAnAbort) {
  NoMemoryForTheDataFile system;
  system.typedLines = {"ed", "set"};
  const Bytes editFile = makeEditFile();
  system.files["ED.ARY"] = editFile;
  system.files["SET.DAT"] = toBytes("tab = 8\n");
  EXPECT_EQ(runProgram(system), ENOMEM);
  EXPECT_TRUE(system.console.ends_with("Data file: set\r\n\r\n error ")) << system.console;
  EXPECT_EQ(system.files["ED.ARY"], editFile);
  // Unwinding from the throw has to close the data file, which was open at that moment.
  EXPECT_EQ(system.openFiles(), 0u);
}

struct OpenCase : NamedCase {
  std::string typedDataName;
  bool dataFileExists;
  std::optional<MemorySystem::FileOp> failing;  // on SET.DAT, with EACCES
  std::string shown;
  int status;
};

class DataFileFailures : public testing::TestWithParam<OpenCase> {};

TEST_P(DataFileFailures, EndTheRunWithARunTimeError) {
  const OpenCase& c = GetParam();
  MemoryRun run("tab = 8\n");
  run.system.typedLines = {"ed", c.typedDataName};
  if (!c.dataFileExists) run.system.files.erase("SET.DAT");
  if (c.failing) run.system.failWhen(*c.failing, "SET.DAT", EACCES);
  run.go();
  EXPECT_TRUE(run.system.console.ends_with("\r\n\r\n" + c.shown)) << run.system.console;
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.editAfter(), run.editBefore);
}

// The letter tells the step: EACCES on opening shows F, the same EACCES on reading shows E, and
// both end with EACCES. With the empty name SET.DAT exists, so the name alone causes the failure.
INSTANTIATE_TEST_SUITE_P(
    DataFile, DataFileFailures,
    testing::Values(
        OpenCase{"EmptyNameNeverEndsWithStatus0", "", true, std::nullopt, "F error ", 2},
        OpenCase{"Missing", "set", false, std::nullopt, "F error ", ENOENT},
        OpenCase{"OpenFails", "set", true, MemorySystem::FileOp::openForReading, "F error ",
                 EACCES},
        OpenCase{"ReadFails", "set", true, MemorySystem::FileOp::read, "E error ", EACCES}),
    kCaseName);

}  // namespace
