#include "datafile/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <tuple>
#include <utility>

#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

using Lines = std::vector<std::string>;

struct ReaderCase : NamedCase {
  std::string file;
  Lines lines;
};

// How the file reaches the reader: its block size, and the most bytes one read of
// the file delivers.
struct ReadShape : NamedCase {
  std::size_t blockSize;
  std::size_t readLimit;
};

struct ReadResult {
  Lines lines;
  std::size_t longestPiece = 0;
};

// Gathers the lines from their pieces, and the longest piece seen.
class GatheredLines final : public LineReceiver {
 public:
  void take(std::string_view piece, bool lineEnds) override {
    text_ += piece;
    result.longestPiece = std::max(result.longestPiece, piece.size());
    if (lineEnds) result.lines.push_back(std::exchange(text_, std::string()));
  }

  ReadResult result;

 private:
  std::string text_;
};

// Every line of `file`, read through the in-memory system as `shape` says.
ReadResult readAll(const std::string& file, const ReadShape& shape) {
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  system.readLimit = shape.readLimit;
  LineReader reader(system, system.openToRead("SET.DAT"), shape.blockSize);
  GatheredLines gathered;
  EXPECT_TRUE(reader.readLines(gathered).ok());
  EXPECT_EQ(system.openFiles(), 0u);
  return gathered.result;
}

const ReadShape kLargeBlocks{"LargeBlocks", LineReader::kDefaultBlockSize, SIZE_MAX};
const std::vector<ReadShape> kReadShapes = {
    kLargeBlocks,
    {"OneByteBlocks", 1, SIZE_MAX},
    {"ThreeByteBlocks", 3, SIZE_MAX},
    {"PipeOfFiveByteReads", LineReader::kDefaultBlockSize, 5},
};

class LineReaderCases : public testing::TestWithParam<std::tuple<ReaderCase, ReadShape>> {};

TEST_P(LineReaderCases, DeliverTheLines) {
  const auto& [c, shape] = GetParam();
  EXPECT_EQ(readAll(c.file, shape).lines, c.lines);
}

std::string caseAndShapeName(
    const testing::TestParamInfo<std::tuple<ReaderCase, ReadShape>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

const std::string k127(127, 'x');
const std::string kBlockLessOne(LineReader::kDefaultBlockSize - 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderCases,
    testing::Combine(
        testing::Values(
            ReaderCase{"CrLfCrAndLf", "a\r\nb\rc\nd\n", {"a", "b", "c", "d"}},
            ReaderCase{"LfCrGivesAnEmptyLine", "a\n\rb\n", {"a", "", "b"}},
            ReaderCase{"CrCrLfGivesAnEmptyLine", "a\r\r\nb", {"a", "", "b"}},
            ReaderCase{"EmptyLines", "\n\r\n\r", {"", "", ""}},
            ReaderCase{"CrEndsAChunkAndLfStartsTheNext", k127 + "\r\nb\n", {k127, "b"}},
            ReaderCase{"CrEndsALargeBlockAndLfStartsTheNext",
                       kBlockLessOne + "\r\nb\n",
                       {kBlockLessOne, "b"}},
            ReaderCase{"Exactly128Bytes", k127 + "\n", {k127}},
            ReaderCase{"Exactly256Bytes", k127 + "\n" + k127 + "\r", {k127, k127}},
            ReaderCase{"NulEndsTheFile", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
            ReaderCase{"NulAtAChunkStart", k127 + "\n" + std::string("\0b\n", 3), {k127}},
            // The original dropped the text before the NUL; it is the last line.
            ReaderCase{"NulEndsTheLastLine",
                       std::string("tab = 8\nf1 =dir^M\0", 19),
                       {"tab = 8", "f1 =dir^M"}},
            ReaderCase{"NulAfterOnlyEndOfFileMarks", std::string("a\n\x1a\x1a\0b\n", 7), {"a"}},
            ReaderCase{"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
            ReaderCase{"LastTextOfOnlyEndOfFileMarks", "a\n\x1a\x1a", {"a"}},
            ReaderCase{"EndOfFileMarksBeforeText",
                       "\x1a\x1a\x1a"
                       "b",
                       {"\x1a\x1a\x1a"
                        "b"}},
            ReaderCase{"LineOfEndOfFileMarks", "\x1a\x1a\nb\n", {"\x1a\x1a", "b"}},
            ReaderCase{"EndOfFileMarkInsideALine", "a\x1a\nb\x1a", {"a\x1a", "b\x1a"}},
            ReaderCase{"ControlCharactersAndTabsAreText", "\t\x0c\x01 x\n", {"\t\x0c\x01 x"}},
            ReaderCase{"EmptyFile", "", {}},
            ReaderCase{
                "LongLineIsDeliveredWhole", std::string(300, 'y') + "\n", {std::string(300, 'y')}},
            ReaderCase{"ByteOrderMarkIsNotText", "\xEF\xBB\xBFtab = 4\n", {"tab = 4"}},
            ReaderCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
            ReaderCase{"ByteOrderMarkBeforeALineEnd", "\xEF\xBB\xBF\nb", {"", "b"}},
            ReaderCase{"ByteOrderMarkOnlyAtTheStart",
                       "a\n\xEF\xBB\xBF"
                       "b\n",
                       {"a",
                        "\xEF\xBB\xBF"
                        "b"}},
            ReaderCase{"StartOfAByteOrderMarkIsText", "\xEF\xBBx\n\xEF", {"\xEF\xBBx", "\xEF"}},
            ReaderCase{"CutByteOrderMarkIsText", "\xEF\xBB", {"\xEF\xBB"}},
            ReaderCase{"ByteOrderMarkThenEndOfFileMarks", "\xEF\xBB\xBF\x1a", {}}),
        testing::ValuesIn(kReadShapes)),
    caseAndShapeName);

class LongLines : public testing::TestWithParam<ReadShape> {};

// The reader keeps no line: a line of megabytes comes in pieces of a block.
TEST_P(LongLines, ComeInPiecesOfABlockAtMost) {
  const std::string line(3'000'000, 'y');
  const ReadResult result = readAll("a\n" + line + "\r\nb", GetParam());
  EXPECT_EQ(result.lines, (Lines{"a", line, "b"}));
  EXPECT_LE(result.longestPiece, std::min(GetParam().blockSize, GetParam().readLimit));
}

INSTANTIATE_TEST_SUITE_P(Blocks, LongLines,
                         testing::Values(kLargeBlocks, ReadShape{"SmallBlocks", 1000, SIZE_MAX}),
                         kCaseName);

// A read that fails ends the file: it is the result, and the line it cut short
// is not handed over.
TEST(LineReader, AFailedReadIsTheResultAndEndsTheLines) {
  MemorySystem system;
  const std::string file = "a\nbc\n";
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  system.readLimit = 3;
  LineReader reader(system, system.openToRead("SET.DAT"));
  system.failFileCall(3, EACCES);  // the second read, after the open and the first
  GatheredLines gathered;
  const SysResult<> read = reader.readLines(gathered);
  EXPECT_EQ(read.error.number(), EACCES);
  EXPECT_EQ(gathered.result.lines, Lines{"a"});
  EXPECT_EQ(system.openFiles(), 0u);
}

}  // namespace
