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

// What a line passed over is gathered as: no setting line is handed over empty.
const std::string kPassed;

// Gathers the setting lines from their pieces, each line passed over as kPassed,
// and the longest piece seen.
class GatheredLines final : public LineReceiver {
 public:
  void take(std::string_view piece, bool lineEnds) override {
    text_ += piece;
    result.longestPiece = std::max(result.longestPiece, piece.size());
    if (lineEnds) result.lines.push_back(std::exchange(text_, std::string()));
  }
  void passOver(std::uint64_t lines) override {
    EXPECT_GT(lines, 0u);
    result.lines.insert(result.lines.end(), lines, kPassed);
  }

  ReadResult result;

 private:
  std::string text_;
};

// Every line of `file`, read through the in-memory system as `shape` says.
ReadResult readAll(const std::string& file, const ReadShape& shape,
                   const LineScan& scan = fastestLineScan()) {
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  system.readLimit = shape.readLimit;
  LineReader reader(system, system.openToRead("SET.DAT"), shape.blockSize, scan);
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
    {"WindowBlocks", kMaskedBytes, SIZE_MAX},
    {"PipeOfFiveByteReads", LineReader::kDefaultBlockSize, 5},
};

using ReaderParam = std::tuple<ReaderCase, ReadShape, LineScan>;

class LineReaderCases : public testing::TestWithParam<ReaderParam> {};

TEST_P(LineReaderCases, DeliverTheLines) {
  const auto& [c, shape, scan] = GetParam();
  EXPECT_EQ(readAll(c.file, shape, scan).lines, c.lines);
}

template <class Param>
std::string caseShapeAndScanName(const testing::TestParamInfo<Param>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
         std::get<2>(info.param).name;
}

const std::string k127(127, 'x');
const std::string kBlockLessOne(LineReader::kDefaultBlockSize - 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderCases,
    testing::Combine(
        testing::Values(
            ReaderCase{"CrLfCrAndLf", "a\r\nb\rc\nd\n", {"a", "b", "c", "d"}},
            ReaderCase{"LfCrGivesAnEmptyLine", "a\n\rb\n", {"a", kPassed, "b"}},
            ReaderCase{"CrCrLfGivesAnEmptyLine", "a\r\r\nb", {"a", kPassed, "b"}},
            ReaderCase{"EmptyLines", "\n\r\n\r", {kPassed, kPassed, kPassed}},
            ReaderCase{"CommentsAndBlankLinesArePassedOver",
                       " \t; c\n\t\n  tab = 8\r\n;x",
                       {kPassed, kPassed, "tab = 8", kPassed}},
            ReaderCase{"SettingLineFromItsFirstCharacter", "\t a;b \n", {"a;b "}},
            ReaderCase{"LastLineOfBlanks", "a\n \t", {"a", kPassed}},
            ReaderCase{"NulEndsALineOfBlanks", std::string("a\n \0b", 5), {"a", kPassed}},
            ReaderCase{"NulEndsAComment", std::string(";\0b", 3), {kPassed}},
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
            ReaderCase{"ControlCharactersAreText", "\t\x0c\x01 x\n", {"\x0c\x01 x"}},
            ReaderCase{"EndOfFileMarkAfterBlanksIsText", " \x1a", {"\x1a"}},
            ReaderCase{"EmptyFile", "", {}},
            ReaderCase{
                "LongLineIsDeliveredWhole", std::string(300, 'y') + "\n", {std::string(300, 'y')}},
            ReaderCase{"ByteOrderMarkIsNotText", "\xEF\xBB\xBFtab = 4\n", {"tab = 4"}},
            ReaderCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
            ReaderCase{"ByteOrderMarkBeforeALineEnd", "\xEF\xBB\xBF\nb", {kPassed, "b"}},
            ReaderCase{"ByteOrderMarkOnlyAtTheStart",
                       "a\n\xEF\xBB\xBF"
                       "b\n",
                       {"a",
                        "\xEF\xBB\xBF"
                        "b"}},
            ReaderCase{"StartOfAByteOrderMarkIsText", "\xEF\xBBx\n\xEF", {"\xEF\xBBx", "\xEF"}},
            ReaderCase{"CutByteOrderMarkIsText", "\xEF\xBB", {"\xEF\xBB"}},
            ReaderCase{"ByteOrderMarkThenEndOfFileMarks", "\xEF\xBB\xBF\x1a", {}}),
        testing::ValuesIn(kReadShapes), testing::ValuesIn(lineScansOfThisMachine())),
    caseShapeAndScanName<ReaderParam>);

// The lines of `file` as the header of line_reader.h says, byte by byte.
Lines linesByteByByte(std::string_view file) {
  if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
  Lines lines;
  std::string text;
  const auto endLine = [&] {
    const std::size_t first = text.find_first_not_of(" \t");
    const bool isSetting = first != std::string::npos && text[first] != ';';
    lines.push_back(isSetting ? text.substr(first) : kPassed);
    text.clear();
  };
  std::size_t at = 0;
  for (; at < file.size() && file[at] != '\0'; ++at) {
    if (file[at] == '\r' || file[at] == '\n') {
      endLine();
      if (file[at] == '\r' && at + 1 < file.size() && file[at + 1] == '\n') ++at;
    } else {
      text += file[at];
    }
  }
  if (text.find_first_not_of('\x1a') != std::string::npos) endLine();
  return lines;
}

// A byte or bytes that the reader must tell apart, after a line of one kind.
struct PlacedBytes : NamedCase {
  std::string bytes;
  char before;  // the line they stand in is made of these up to them
};

using PlacedParam = std::tuple<PlacedBytes, ReadShape, LineScan>;

class BytesAtEveryPlace : public testing::TestWithParam<PlacedParam> {};

// The bytes at every place of two windows, after text of their line's kind, and
// before each of a few ends of the file, are read as byte by byte.
TEST_P(BytesAtEveryPlace, AreReadAsByteByByte) {
  const auto& [placed, shape, scan] = GetParam();
  for (std::size_t place = 0; place < 2 * kMaskedBytes + 2; ++place) {
    for (const std::string_view end : {"", "x\n", " ;\n", "\n\x1a", "\r"}) {
      const std::string file = std::string(place, placed.before) + placed.bytes + std::string(end);
      ASSERT_EQ(readAll(file, shape, scan).lines, linesByteByByte(file))
          << "at " << place << " before \"" << end << '"';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BytesAtEveryPlace,
    testing::Combine(testing::Values(PlacedBytes{"CrAfterText", "\r", 'x'},
                                     PlacedBytes{"LfAfterText", "\n", 'x'},
                                     PlacedBytes{"CrLfAfterText", "\r\n", 'x'},
                                     PlacedBytes{"CrCrLfAfterText", "\r\r\n", 'x'},
                                     PlacedBytes{"NulAfterText", std::string(1, '\0'), 'x'},
                                     PlacedBytes{"EndOfFileMarkAfterText", "\x1a", 'x'},
                                     PlacedBytes{"ByteOrderMarkAfterText", "\xEF\xBB\xBF", 'x'},
                                     PlacedBytes{"CrLfAfterBlanks", "\r\n", ' '},
                                     PlacedBytes{"TextAfterBlanks", "x\n", '\t'},
                                     PlacedBytes{"CommentAfterBlanks", ";x\r", ' '},
                                     PlacedBytes{"NulAfterBlanks", std::string(1, '\0'), ' '},
                                     PlacedBytes{"EndOfFileMarkAfterBlanks", "\x1a", ' '},
                                     PlacedBytes{"ByteOrderMarkAfterBlanks", "\xEF\xBB\xBF\n", ' '},
                                     PlacedBytes{"CrLfAfterLineEnds", "\r\n", '\n'},
                                     PlacedBytes{"CrCrLfAfterLineEnds", "\r\r\n", '\r'},
                                     PlacedBytes{"EndOfFileMarksAfterLineEnds", "\x1a\x1a", '\n'},
                                     PlacedBytes{"NulAfterLineEnds", std::string(1, '\0'), '\r'},
                                     PlacedBytes{"TextAfterLineEnds", "x", '\r'},
                                     PlacedBytes{"ByteOrderMarkAfterLineEnds", "\xEF\xBB\xBFx",
                                                 '\n'},
                                     PlacedBytes{"TextAfterComment", "\nx", ';'},
                                     PlacedBytes{"NulAfterComment", std::string(1, '\0'), ';'},
                                     PlacedBytes{"EndOfFileMarkAfterComment", "\n\x1a", ';'}),
                     testing::ValuesIn(kReadShapes), testing::ValuesIn(lineScansOfThisMachine())),
    caseShapeAndScanName<PlacedParam>);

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
