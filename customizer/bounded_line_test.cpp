/*
 * Checks that the shortened text of a setting line has the same effect as the whole line.
 * interpret applies a text to a fresh image and fresh key areas, and expectTheSameAsTheWholeLine
 * compares what the two texts came to. The parameterized test sends lines of over two million
 * bytes through the line reader, while the last test feeds BoundedLine directly, in small pieces,
 * with the "=" and the value placed around the limits.
 */
#include "customizer/bounded_line.h"

#include <gtest/gtest.h>

#include "customizer/settings.h"
#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

// What interpreting a line into a fresh image and fresh key areas came to.
struct Interpreted {
  // Kept together because a line can give the right outcome and still write the wrong bytes, so
  // the tests compare all three.
  LineOutcome outcome;
  EditImage image;
  KeyAreas keys;
};

Interpreted interpret(std::string_view line) {
  // The outcome given here is only a starting value; interpretLine's result replaces it below.
  Interpreted result{LineOutcome::error, EditImage(), KeyAreas()};
  // The edit file is made once and copied into a new image on each call, so nothing written by an
  // earlier line can show up in a later comparison.
  static const Bytes editFile = makeEditFile();
  std::copy(editFile.begin(), editFile.end(), result.image.bytes.begin());
  result.outcome = interpretLine(line, result.image, result.keys).outcome;
  return result;
}

// A fill position past the end of its area counts as one: every later string of
// the area is over, whatever it is.
std::optional<std::size_t> fillWithin(const KeyArea& area) {
  if (area.fill > area.end()) return std::nullopt;
  return area.fill;
}

// The stored text of a line interpreted as the whole line is.
void expectTheSameAsTheWholeLine(const std::string& stored, const std::string& line) {
  // Both texts start from the same state, so any difference afterwards comes from what was dropped
  // from the stored one.
  const Interpreted fromStored = interpret(stored);
  const Interpreted fromLine = interpret(line);
  EXPECT_EQ(fromStored.outcome, fromLine.outcome);
  // Compared as a plain condition, so a failure reports false and not the contents of two arrays
  // of 11009 bytes.
  EXPECT_TRUE(fromStored.image.bytes == fromLine.image.bytes);
  // Pointers to members let one loop check both key areas. The fill positions go through
  // fillWithin, since two overlong strings may end at different places past the area, while
  // nextKey has to match exactly.
  for (const auto area : {&KeyAreas::fKeys, &KeyAreas::sfKeys}) {
    EXPECT_EQ(fillWithin(fromStored.keys.*area), fillWithin(fromLine.keys.*area));
    EXPECT_EQ((fromStored.keys.*area).nextKey, (fromLine.keys.*area).nextKey);
  }
}

// The setting lines of a data file, collected through the line reader.
std::vector<SettingLine> collect(const std::string& dataFile) {
  // The data goes in as a file in memory, so the line reader's own cutting into pieces and its
  // line numbers are part of what is tested.
  MemorySystem system;
  system.files["SET.DAT"] = Bytes(dataFile.begin(), dataFile.end());
  LineReader reader(system, system.openToRead("SET.DAT"));
  return collectSettingLines(reader);
}

// Far more than the 16902 bytes of kMostStoredBytes, so a line of this length has to be shortened.
constexpr std::size_t kMegabytes = 2'000'000;

std::string megabytes(char c) {
  return std::string(kMegabytes, c);
}

// `start` and then `fill` up to `length` bytes in all.
std::string padded(const std::string& start, std::size_t length, char fill = ' ') {
  // `length` must be at least start.size(): the difference is unsigned and would wrap to a huge
  // count. The result has exactly `length` bytes, so whatever is joined to it begins at index
  // `length`.
  return start + std::string(length - start.size(), fill);
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i)
    all += text;
  return all;
}

// Ten names of four letters and two blanks each make exactly the 60 bytes that fkname needs; the
// case that takes 59 of them is one short.
const std::string kSixty = "Help  Save  Load  Find  Next  Mark  Copy  Move  Undo  Quit  ";

// A plain function pointer is enough for the line, because the lambdas in the case list capture
// nothing.
struct LongLineCase : NamedCase {
  // Makes the line when its test runs: lines of megabytes made for every case
  // at start-up would slow down every start of the test program.
  std::string (*line)();
  LineOutcome outcome;  // of the whole line
};

class LongSettingLines : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongSettingLines, AreStoredBoundedWithTheOutcomeOfTheWholeLine) {
  const LongLineCase& c = GetParam();
  const std::string line = c.line();
  // Guards the cases themselves: a line that came out short would pass without testing the limits.
  ASSERT_GT(line.size(), kMegabytes);
  // The long line stands between a comment and an indented setting. The numbers 2 and 3 expected
  // below show that the comment is counted though not collected, and the text of the last line
  // shows that nothing of the long one carries over into it.
  const std::vector<SettingLine> lines = collect("; before\n" + line + "\r\n\tinsert = 1\n");
  // Has to stop the test on failure, since both entries are indexed next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].lineNumber, 2u);
  EXPECT_EQ(lines[1].lineNumber, 3u);
  EXPECT_EQ(lines[1].text, "insert = 1");
  EXPECT_LE(lines[0].text.size(), kMostStoredBytes);
  EXPECT_EQ(lines[0].echoed(), std::string_view(line).substr(0, kEchoedBytes));
  // Fixes the outcome of the whole line on its own; the comparison after it would also pass if
  // both texts were interpreted wrongly in the same way.
  EXPECT_EQ(interpret(line).outcome, c.outcome);
  expectTheSameAsTheWholeLine(lines[0].text, line);
}

constexpr LineOutcome kAccepted = LineOutcome::accepted;
constexpr LineOutcome kError = LineOutcome::error;
constexpr LineOutcome kOverflow = LineOutcome::overflow;
// A value that starts after the echoed bytes and after the value bytes kept as
// they stand.
std::string farBlanks() {
  return megabytes(' ');
}

// The cases named AcrossTheEcho split a value at the last echoed byte, index 16382. In
// HexDigitsAcrossTheEcho "&" is at 16381 and "1" at 16382, so "2;" is kept only by the rules past
// the echo. In DecimalAcrossTheEcho the first "9" is the last echoed byte, and the second "9" and
// the ";" follow as the two characters kept after a first digit.
INSTANTIATE_TEST_SUITE_P(
    ValueKinds, LongSettingLines,
    testing::Values(
        // Digits.
        LongLineCase{"DigitThenText", [] { return "tab = 8 " + megabytes('x'); }, kAccepted},
        LongLineCase{"EqualsPastTheEcho", [] { return "tab" + farBlanks() + "= 8"; }, kAccepted},
        LongLineCase{"DigitPastTheEcho",
                     [] { return "insert =" + megabytes('\t') + "1" + megabytes('y'); }, kAccepted},
        LongLineCase{"DigitPastControlCodes",
                     [] {
                       // Four bytes repeated 500,000 times give the full 2,000,000; each is a code
                       // skipped before a value, so "A" is the digit.
                       return "color =" + repeated("\x01\x1f \x0c", kMegabytes / 4) + "A" +
                              megabytes('7');
                     },
                     kAccepted},
        LongLineCase{"WrongDigitPastTheEcho", [] { return "blink =" + farBlanks() + "x"; }, kError},
        LongLineCase{"NoValuePastTheEcho", [] { return "indent =" + farBlanks(); }, kError},
        LongLineCase{"NoEquals", [] { return "tab " + megabytes('x'); }, kError},
        // Numbers.
        LongLineCase{"HexNumberPastTheEcho",
                     [] { return "bcolor = &" + megabytes('0') + "1f;" + megabytes('z'); },
                     kAccepted},
        LongLineCase{"HexNumberEndingTheLine", [] { return "fcolor = &" + megabytes('a') + "1b"; },
                     kAccepted},
        LongLineCase{"HexNumberEndedWrongly", [] { return "ccolor = &" + megabytes('F') + "1g"; },
                     kError},
        LongLineCase{"HexNumberAfterBlanks",
                     [] { return "wwrap =" + farBlanks() + "&8001 " + megabytes('g'); }, kAccepted},
        LongLineCase{
            "HexDigitsAcrossTheEcho",
            [] { return padded("bcolor =", kEchoedBytes - 2) + "&1" + "2;" + megabytes('q'); },
            kAccepted},
        LongLineCase{"NoHexDigitPastTheEcho", [] { return "bcolor =" + farBlanks() + "&;"; },
                     kError},
        LongLineCase{"DecimalPastTheEcho",
                     [] { return "wwrap =" + farBlanks() + "80" + farBlanks(); }, kAccepted},
        LongLineCase{"ThreeDigitsPastTheEcho", [] { return "wwrap =" + farBlanks() + "800"; },
                     kError},
        LongLineCase{"DecimalAcrossTheEcho",
                     [] { return padded("ccolor =", kEchoedBytes - 1) + "99;" + megabytes('q'); },
                     kAccepted},
        LongLineCase{"DecimalAcrossTheEchoEndedWrongly",
                     [] { return padded("ccolor =", kEchoedBytes - 1) + "99x" + farBlanks(); },
                     kError},
        // Raw text.
        LongLineCase{"KeyNamesThenText", [] { return "fkname =" + kSixty + megabytes('z'); },
                     kAccepted},
        LongLineCase{"KeyNamesPastTheEcho",
                     [] { return "fkname" + farBlanks() + "=" + kSixty + megabytes('z'); },
                     kAccepted},
        LongLineCase{
            "KeyNamesAcrossTheEcho",
            [] { return padded("fkname", kEchoedBytes - 30) + "=" + kSixty + farBlanks(); },
            kAccepted},
        LongLineCase{"TooFewKeyNamesPastTheEcho",
                     [] { return "fkname" + farBlanks() + "=" + kSixty.substr(0, 59); }, kError},
        LongLineCase{"BlankKeyNames", [] { return "fkname =" + farBlanks(); }, kAccepted},
        // Key strings.
        LongLineCase{"KeyStringLongerThanItsArea", [] { return "f1 =" + megabytes('k'); },
                     kOverflow},
        LongLineCase{"KeyStringPastTheEcho", [] { return "f1" + farBlanks() + "=dir^M"; },
                     kAccepted},
        LongLineCase{"KeyStringFillingItsArea",
                     [] { return "sf1" + farBlanks() + "=" + std::string(187, 's'); }, kAccepted},
        LongLineCase{"KeyStringOneTooLong",
                     [] { return "sf1" + farBlanks() + "=" + std::string(188, 's'); }, kOverflow},
        LongLineCase{"CaretPairs",
                     [] { return "sf1" + farBlanks() + "=" + repeated("^^", kMegabytes / 2); },
                     kOverflow},
        LongLineCase{"CaretEndsTheString",
                     [] { return "f1" + farBlanks() + "=ab^ " + megabytes('c'); }, kAccepted},
        LongLineCase{"CaretEndsTheStringAcrossTheEcho",
                     [] { return padded("f1", kEchoedBytes - 2) + "=ab^ cd" + megabytes('c'); },
                     kAccepted},
        LongLineCase{"KeyWithoutEquals", [] { return "f1 " + megabytes('x'); }, kError},
        // Keywords.
        LongLineCase{"KeywordOf100Characters",
                     [] { return std::string(100, 'k') + " = 1" + farBlanks(); }, kError},
        LongLineCase{"UnknownKeyword", [] { return "size = 8" + megabytes('8'); }, kError}),
    kCaseName);

// Where the line crosses the end of the echoed bytes, and where the value bytes
// kept as they stand end, changes no outcome: an "=" on either side of the one,
// and a value starting on either side of the other.
TEST(BoundedLine, KeepsTheOutcomeWhereverTheLimitsFall) {
  // At 61 bytes a piece, the echoed part ends inside a piece: 268 pieces make 16348 bytes, and the
  // next one runs past 16383.
  constexpr std::size_t kPiece = 61;  // pieces end anywhere in the line
  // The keywords cover numbers, a digit, raw text and a key string.
  const std::string keywords[] = {"bcolor", "wwrap", "tab", "fkname", "sf1"};
  // Every value is tried with every keyword, so many of the lines are errors on purpose; only
  // agreement with the whole line is checked.
  const std::string values[] = {"&12345;", "&1;x", "&x",  "99x",  "99;",
                                "4",       "^ x",  "ab^", kSixty, "6" + std::string(200, 'k')};
  for (const std::string& keyword : keywords) {
    // Runs from 16375 to 16384. At 16382 the "=" is the last echoed byte, and at 16383 it is the
    // first one past them.
    for (std::size_t equalsAt = kEchoedBytes - 8; equalsAt <= kEchoedBytes + 1; ++equalsAt) {
      // With 511 blanks the value's first character is the 512th byte after the "=", the last kept
      // as it stands; with 512 blanks it is the first beyond.
      for (const std::size_t blanks :
           {std::size_t{0}, std::size_t{1}, kDecidingValueBytes - 1, kDecidingValueBytes}) {
        for (const std::string& value : values) {
          // padded leaves blanks between keyword and "=", which would otherwise count as a keyword
          // character.
          const std::string line =
              padded(keyword, equalsAt) + "=" + std::string(blanks, ' ') + value + " tail";
          BoundedLine stored;
          for (std::size_t at = 0; at < line.size(); at += kPiece)
            stored.append(std::string_view(line).substr(at, kPiece));
          // Names the combination in a failure message, as the loops go through 2000 lines.
          SCOPED_TRACE(keyword + " " + std::to_string(equalsAt) + " " + std::to_string(blanks) +
                       " " + value);
          expectTheSameAsTheWholeLine(stored.take(), line);
        }
      }
    }
  }
}

}  // namespace
