#include "datafile/line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/memory_run.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

using Lines = std::vector<std::string>;

struct ReaderCase : NamedCase {
  std::string file;
  Lines lines;
};

// Every line of `file`, read through the in-memory system with reads of at most
// `readLimit` bytes.
Lines readAll(const std::string& file, std::size_t readLimit = SIZE_MAX) {
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  system.readLimit = readLimit;
  ConsoleWriter console(system);
  ErrorTrap trap(console);
  const RunContext run{system, console, trap};
  LineReader reader(run);
  reader.open("set");
  Lines lines;
  while (std::optional<std::string> line = reader.readLine())
    lines.push_back(*line);
  return lines;
}

class LineReaderCases : public testing::TestWithParam<ReaderCase> {};

TEST_P(LineReaderCases, DeliversTheLines) {
  EXPECT_EQ(readAll(GetParam().file), GetParam().lines);
}

TEST_P(LineReaderCases, DeliversTheSameLinesFromAPipe) {
  EXPECT_EQ(readAll(GetParam().file, 5), GetParam().lines);
}

const std::string k127(127, 'x');

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderCases,
    testing::Values(
        ReaderCase{"CrLfCrAndLf", "a\r\nb\rc\nd\n", {"a", "b", "c", "d"}},
        ReaderCase{"LfCrGivesAnEmptyLine", "a\n\rb\n", {"a", "", "b"}},
        ReaderCase{"CrEndsAChunkAndLfStartsTheNext", k127 + "\r\nb\n", {k127, "b"}},
        ReaderCase{"Exactly128Bytes", k127 + "\n", {k127}},
        ReaderCase{"Exactly256Bytes", k127 + "\n" + k127 + "\r", {k127, k127}},
        ReaderCase{"NulEndsTheFile", std::string("a\nb\0c\nd\n", 8), {"a"}},
        ReaderCase{"NulAtAChunkStart", k127 + "\n" + std::string("\0b\n", 3), {k127}},
        ReaderCase{"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
        ReaderCase{"LastTextOfOnlyEndOfFileMarks", "a\n\x1a\x1a", {"a"}},
        ReaderCase{"EndOfFileMarkInsideALine", "a\x1a\nb\x1a", {"a\x1a", "b\x1a"}},
        ReaderCase{"ControlCharactersAndTabsAreText", "\t\x0c\x01 x\n", {"\t\x0c\x01 x"}},
        ReaderCase{"EmptyFile", "", {}},
        ReaderCase{
            "LongLineIsDeliveredWhole", std::string(300, 'y') + "\n", {std::string(300, 'y')}}),
    kCaseName);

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
