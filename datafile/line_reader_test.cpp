#include "datafile/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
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

// How the file reaches the reader: its block size, the most bytes one read of
// the file delivers, and the size of the windows in which the rest of the file
// is mapped after a full first block (none: it is read to its end).
struct ReadShape : NamedCase {
  std::size_t blockSize;
  std::size_t readLimit;
  std::size_t windowSize = 0;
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

// Every line of `file`, read through the in-memory system as `shape` says;
// `plan` may plan what happens during the reading.
ReadResult readAll(const std::string& file, const ReadShape& shape,
                   const LineScan& scan = fastestLineScan(),
                   const std::function<void(MemorySystem&)>& plan = {}) {
  MemorySystem system;
  if (plan) plan(system);
  system.files["SET.DAT"] = Bytes(file.begin(), file.end());
  system.readLimit = shape.readLimit;
  system.mapsFiles = shape.windowSize > 0;
  LineReader reader(system, system.openToRead("SET.DAT"), shape.blockSize, scan,
                    std::max<std::size_t>(shape.windowSize, 1));
  GatheredLines gathered;
  EXPECT_TRUE(reader.readLines(gathered).ok());
  EXPECT_FALSE(reader.readNul() && file.find('\0') == std::string::npos);
  EXPECT_EQ(system.openFiles(), 0u);
  EXPECT_EQ(system.mappedWindows(), 0u);
  // A file longer than a full first block is mapped from there on.
  if (file.find('\0') == std::string::npos && !plan) {
    EXPECT_EQ(system.windowsMapped > 0, system.mapsFiles && file.size() > shape.blockSize &&
                                            shape.readLimit >= shape.blockSize);
  }
  return gathered.result;
}

const ReadShape kLargeBlocks{"LargeBlocks", LineReader::kDefaultBlockSize, SIZE_MAX};
const std::vector<ReadShape> kReadShapes = {
    kLargeBlocks,
    {"OneByteBlocks", 1, SIZE_MAX},
    {"ThreeByteBlocks", 3, SIZE_MAX},
    {"WindowBlocks", kMaskedBytes, SIZE_MAX},
    {"PipeOfFiveByteReads", LineReader::kDefaultBlockSize, 5},
    // Mapped in windows of a few bytes, so that every edge of the scan's windows
    // falls on one of theirs, and in windows longer than one of the scan's.
    {"OneByteThenWindowsOfOne", 1, SIZE_MAX, 1},
    {"ThreeBytesThenWindowsOfFive", 3, SIZE_MAX, 5},
    {"WindowThenWindowsOfSeventy", kMaskedBytes, SIZE_MAX, 70},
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

const std::vector<ReaderCase> kLineEndCases = {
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
    ReaderCase{
        "CrEndsALargeBlockAndLfStartsTheNext", kBlockLessOne + "\r\nb\n", {kBlockLessOne, "b"}},
    ReaderCase{"Exactly128Bytes", k127 + "\n", {k127}},
    ReaderCase{"Exactly256Bytes", k127 + "\n" + k127 + "\r", {k127, k127}},
    ReaderCase{"NulEndsTheFile", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
    ReaderCase{"NulAtAChunkStart", k127 + "\n" + std::string("\0b\n", 3), {k127}},
    // The original dropped the text before the NUL; it is the last line.
    ReaderCase{
        "NulEndsTheLastLine", std::string("tab = 8\nf1 =dir^M\0", 19), {"tab = 8", "f1 =dir^M"}},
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
    ReaderCase{"LongLineIsDeliveredWhole", std::string(300, 'y') + "\n", {std::string(300, 'y')}},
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
    ReaderCase{"ByteOrderMarkThenEndOfFileMarks", "\xEF\xBB\xBF\x1a", {}}};

INSTANTIATE_TEST_SUITE_P(LineEnds, LineReaderCases,
                         testing::Combine(testing::ValuesIn(kLineEndCases),
                                          testing::ValuesIn(kReadShapes),
                                          testing::ValuesIn(lineScansOfThisMachine())),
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

// A byte or bytes that the reader must tell apart, after text of one kind.
struct PlacedBytes : NamedCase {
  std::string bytes;
  std::string before;  // the text before them: these bytes over and over, up to them
};

// `count` bytes of `unit` over and over.
std::string repeated(std::string_view unit, std::size_t count) {
  std::string text;
  while (text.size() < count)
    text += unit;
  return text.substr(0, count);
}

using PlacedParam = std::tuple<PlacedBytes, ReadShape, LineScan>;

class BytesAtEveryPlace : public testing::TestWithParam<PlacedParam> {};

// The bytes at every place of two windows, after text of their kind, and
// before each of a few ends of the file, are read as byte by byte.
TEST_P(BytesAtEveryPlace, AreReadAsByteByByte) {
  const auto& [placed, shape, scan] = GetParam();
  for (std::size_t place = 0; place < 2 * kMaskedBytes + 2; ++place) {
    for (const std::string_view end : {"", "x\n", " ;\n", "\n\x1a", "\r", ";c\n;\r\n;c\r;\n"}) {
      const std::string file = repeated(placed.before, place) + placed.bytes + std::string(end);
      ASSERT_EQ(readAll(file, shape, scan).lines, linesByteByByte(file))
          << "at " << place << " before \"" << end << '"';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BytesAtEveryPlace,
    testing::Combine(
        testing::Values(PlacedBytes{"CrAfterText", "\r", "x"},
                        PlacedBytes{"LfAfterText", "\n", "x"},
                        PlacedBytes{"CrLfAfterText", "\r\n", "x"},
                        PlacedBytes{"CrCrLfAfterText", "\r\r\n", "x"},
                        PlacedBytes{"NulAfterText", std::string(1, '\0'), "x"},
                        PlacedBytes{"EndOfFileMarkAfterText", "\x1a", "x"},
                        PlacedBytes{"ByteOrderMarkAfterText", "\xEF\xBB\xBF", "x"},
                        PlacedBytes{"CrLfAfterBlanks", "\r\n", " "},
                        PlacedBytes{"TextAfterBlanks", "x\n", "\t"},
                        PlacedBytes{"CommentAfterBlanks", ";x\r", " "},
                        PlacedBytes{"CommentOfOverAWindowAfterBlanks",
                                    ";" + std::string(kMaskedBytes + 6, 'x') + "\n", " "},
                        PlacedBytes{"NulAfterBlanks", std::string(1, '\0'), " "},
                        PlacedBytes{"EndOfFileMarkAfterBlanks", "\x1a", " "},
                        PlacedBytes{"ByteOrderMarkAfterBlanks", "\xEF\xBB\xBF\n", " "},
                        PlacedBytes{"CrLfAfterLineEnds", "\r\n", "\n"},
                        PlacedBytes{"CrCrLfAfterLineEnds", "\r\r\n", "\r"},
                        PlacedBytes{"EndOfFileMarksAfterLineEnds", "\x1a\x1a", "\n"},
                        PlacedBytes{"NulAfterLineEnds", std::string(1, '\0'), "\r"},
                        PlacedBytes{"TextAfterLineEnds", "x", "\r"},
                        PlacedBytes{"ByteOrderMarkAfterLineEnds", "\xEF\xBB\xBFx", "\n"},
                        PlacedBytes{"TextAfterComment", "\nx", ";"},
                        PlacedBytes{"NulAfterComment", std::string(1, '\0'), ";"},
                        PlacedBytes{"EndOfFileMarkAfterComment", "\n\x1a", ";"},
                        // Runs of comment lines, each kind of line end
                        // after a byte of their text or on its own.
                        PlacedBytes{"TextAfterComments", "x\n", ";c\n"},
                        PlacedBytes{"BlanksAfterComments", " \tx\r\n", ";c\r\n"},
                        PlacedBytes{"CommentAfterCrComments", ";x\r", ";\r"},
                        PlacedBytes{"LfAfterCrComments", "\nx", ";c\r"},
                        PlacedBytes{"NulAfterComments", std::string(1, '\0'), ";\n"},
                        PlacedBytes{"EmptyLinesAfterComments", "\n\r\n\rx", ";\r\n"},
                        PlacedBytes{"TextAfterCommentsWithTabs", "x", ";\t\n\t;\t\r\n"}),
        testing::ValuesIn(kReadShapes), testing::ValuesIn(lineScansOfThisMachine())),
    caseShapeAndScanName<PlacedParam>);

// The line-end table read in place, with windows of every size up to a few
// bytes past one of the scan's, gives the lines that reading it gives.
TEST(MappedReading, ReadsTheLineEndTableAsReadingDoes) {
  for (const ReaderCase& c : kLineEndCases) {
    const Lines read = readAll(c.file, {"Read", 2, SIZE_MAX}).lines;
    for (std::size_t window = 1; window <= kMaskedBytes + 3; ++window) {
      ASSERT_EQ(readAll(c.file, {"Mapped", 2, SIZE_MAX, window}).lines, read)
          << c.name << " in windows of " << window;
    }
  }
}

// Numbered lines of each kind of line end, and a long one.
const std::string kNumberedLines =
    "a1\nb2\nc3\nd4\n; e5\nf6\ng7\r\nh8\ni9\nj10\nk11\nl12\n" + std::string(200, 'm') + "\nn\n";

// A file that the system fails to map is read on from its first block; a window
// that fails after others is a failed read.
TEST(MappedReading, AFileThatCannotBeMappedIsRead) {
  int maps = 0;
  const auto failingMaps = [&maps](MemorySystem& system) {
    system.failWhen(MemorySystem::FileOp::map, "SET.DAT", ENODEV);
    system.beforeFileCall = [&maps](MemorySystem::FileOp op, const std::string&) {
      if (op == MemorySystem::FileOp::map) ++maps;
    };
  };
  const ReadShape shape{"Mapped", 4, SIZE_MAX, 8};
  EXPECT_EQ(readAll(kNumberedLines, shape, fastestLineScan(), failingMaps).lines,
            linesByteByByte(kNumberedLines));
  EXPECT_EQ(maps, 1);
}

TEST(MappedReading, AWindowThatFailsAfterOthersIsAFailedRead) {
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(kNumberedLines.begin(), kNumberedLines.end());
  system.beforeFileCall = [&system, maps = 0](MemorySystem::FileOp op,
                                              const std::string& name) mutable {
    if (op == MemorySystem::FileOp::map && ++maps == 2)
      system.failWhen(MemorySystem::FileOp::map, name, EIO);
  };
  LineReader reader(system, system.openToRead("SET.DAT"), 4, fastestLineScan(), 8);
  GatheredLines gathered;
  EXPECT_EQ(reader.readLines(gathered).error.number(), EIO);
  // The first window, bytes 4 to 12, ends with the fourth line.
  EXPECT_EQ(gathered.result.lines, (Lines{"a1", "b2", "c3", "d4"}));
  EXPECT_EQ(system.openFiles(), 0u);
  EXPECT_EQ(system.mappedWindows(), 0u);
}

// A file cut short by another program while it is mapped, read in a block of
// 4 bytes and windows of 8: the nth window is mapped at 4 + 8 (n - 1).
struct CutCase : NamedCase {
  std::string file;
  int cutBeforeMapping;  // the mapping of windows before which the file is cut, from 1
  std::size_t cutTo;
  // Where reading it then finds its end: at the cut, or where the reading stood
  // when the cut was behind it.
  std::size_t endsAt;
};

class FileCutWhileMapped : public testing::TestWithParam<CutCase> {};

// It ends where reading it then finds it ending: no NUL, and the line that the
// end cuts short is the last.
TEST_P(FileCutWhileMapped, EndsWhereItWasCut) {
  const CutCase& c = GetParam();
  const auto cutTheFile = [&c](MemorySystem& system) {
    system.beforeFileCall = [&system, &c, maps = 0](MemorySystem::FileOp op,
                                                    const std::string& name) mutable {
      if (op == MemorySystem::FileOp::map && ++maps == c.cutBeforeMapping)
        system.files[name].resize(c.cutTo);
    };
  };
  const ReadShape shape{"Mapped", 4, SIZE_MAX, 8};
  EXPECT_EQ(readAll(c.file, shape, fastestLineScan(), cutTheFile).lines,
            linesByteByByte(c.file.substr(0, c.endsAt)));
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, FileCutWhileMapped,
    testing::Values(CutCase{"InTheWindowAboutToBeMapped", kNumberedLines, 1, 6, 6},
                    CutCase{"AtTheStartOfAWindow", kNumberedLines, 2, 12, 12},
                    CutCase{"InsideALine", kNumberedLines, 3, 25, 25},
                    CutCase{"InsideALongLine", kNumberedLines, 8, 90, 90},
                    CutCase{"WithinTheLastBytes", kNumberedLines, 9, kNumberedLines.size() - 5,
                            kNumberedLines.size() - 5},
                    CutCase{"BetweenCrAndLf", kNumberedLines, 2, 23, 23},
                    CutCase{"BehindTheReading", kNumberedLines, 3, 17, 20}),
    kCaseName);

class LongLines : public testing::TestWithParam<ReadShape> {};

// The reader keeps no line: a line of megabytes comes in pieces of a block, or
// of a window where the file is mapped.
TEST_P(LongLines, ComeInPiecesOfABlockAtMost) {
  const std::string line(3'000'000, 'y');
  const ReadResult result = readAll("a\n" + line + "\r\nb", GetParam());
  EXPECT_EQ(result.lines, (Lines{"a", line, "b"}));
  EXPECT_LE(result.longestPiece,
            std::min(std::max(GetParam().blockSize, GetParam().windowSize), GetParam().readLimit));
}

INSTANTIATE_TEST_SUITE_P(Blocks, LongLines,
                         testing::Values(kLargeBlocks, ReadShape{"SmallBlocks", 1000, SIZE_MAX},
                                         ReadShape{"MappedWindows", 1000, SIZE_MAX, 100'000}),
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
