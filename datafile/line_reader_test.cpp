#include "datafile/line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/exit_status.h"
#include "tests/memory_run.h"
#include "tests/memory_system.h"

namespace {

using Lines = std::vector<std::string>;

struct ReaderCase {
  const char* name;
  std::string file;
  Lines lines;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << c.name;
}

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
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

struct OpenCase {
  const char* name;
  std::string typedDataName;
  bool dataFileExists;
  int failCall;  // with EACCES, 0 for none
  std::string shown;
  int status;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class DataFileFailures : public testing::TestWithParam<OpenCase> {};

TEST_P(DataFileFailures, EndTheRunWithARunTimeError) {
  const OpenCase& c = GetParam();
  MemoryRun run("tab = 8\n");
  run.system.typedLines = {"ed", c.typedDataName};
  if (!c.dataFileExists) run.system.files.erase("SET.DAT");
  if (c.failCall != 0) run.system.failFileCall(c.failCall, EACCES);
  run.go();
  EXPECT_TRUE(run.system.console.ends_with("\r\n\r\n" + c.shown)) << run.system.console;
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.editAfter(), run.editBefore);
}

// The edit file takes the file operations 1 to 3; the data file's open is the 4th.
INSTANTIATE_TEST_SUITE_P(
    DataFile, DataFileFailures,
    testing::Values(OpenCase{"EmptyNameNeverEndsWithStatus0", "", true, 0, "F error ", 2},
                    OpenCase{"Missing", "set", false, 0, "F error ", ENOENT},
                    OpenCase{"OpenFails", "set", true, 4, "F error ", EACCES},
                    OpenCase{"ReadFails", "set", true, 5, "E error ", EACCES}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

}  // namespace
