/*
 * Runs a console writer on an in-memory system and compares both the bytes that reached the
 * console and the column afterwards. Two tables drive it: one for wrapping, tabs and numbers, the
 * other for control bytes on different kinds of console. Each case first prints "x" up to its
 * starting column and clears the console, so the expected output holds only what the action itself
 * wrote.
 */
#include "runtime/console_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/memory_system.h"
#include "tests/test_cases.h"

namespace {

// One action and its result. The starting column must be below 80, because 80 printed characters
// would already have wrapped to column 0.
struct WriterCase : NamedCase {
  unsigned startColumn;  // reached by printing that many 'x' first
  std::function<void(ConsoleWriter&)> action;
  std::string expectedOutput;  // after the 'x's
  unsigned expectedColumn;
};

// A std::string and not a plain literal, so that the cases can join it to literals with "+".
const std::string kCrLf = "\r\n";

class ConsoleWriterCases : public testing::TestWithParam<WriterCase> {};

TEST_P(ConsoleWriterCases, PrintsAndTracksTheColumn) {
  const WriterCase& c = GetParam();
  MemorySystem system;
  ConsoleWriter writer(system);
  writer.print(std::string(c.startColumn, 'x'));
  // Stops here if the start is wrong, as the later comparisons would then say nothing about the
  // action.
  ASSERT_EQ(writer.column(), c.startColumn);
  // This empties the recorded output only; the writer keeps its column.
  system.console.clear();
  c.action(writer);
  EXPECT_EQ(system.console, c.expectedOutput);
  EXPECT_EQ(writer.column(), c.expectedColumn);
}

// The numbers show the rule of fit. At column 76 there is room for 80 - 76 = 4 characters, exactly
// " 188", so the line wraps and no blank follows. At 77 there is room for 3, so CR LF comes first
// and the sign, three digits and a blank end at column 5. A hexadecimal word has no such rule: at
// 78 it is split after two digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConsoleWriterCases,
    testing::Values(
        WriterCase{"WrapsAfterThe80thPrintable", 0,
                   [](ConsoleWriter& w) { w.print(std::string(85, 'a')); },
                   std::string(80, 'a') + kCrLf + std::string(5, 'a'), 5},
        WriterCase{"ExplicitNewLineAfterWrapGivesEmptyLine", 0,
                   [](ConsoleWriter& w) {
                     // These 80 characters have already caused a wrap, so the explicit new line
                     // adds a second CR LF.
                     w.print(std::string(80, 'a'));
                     w.newLine();
                   },
                   std::string(80, 'a') + kCrLf + kCrLf, 0},
        WriterCase{"HighBytesArePrintable", 79, [](ConsoleWriter& w) { w.put(0xE9); },
                   "\xE9" + kCrLf, 0},
        WriterCase{"BackspaceAtColumnZeroStaysAtZero", 0, [](ConsoleWriter& w) { w.put(0x08); },
                   "\b", 0},
        WriterCase{"BackspaceTakesOneOff", 3, [](ConsoleWriter& w) { w.put(0x08); }, "\b", 2},
        WriterCase{"CarriageReturnResets", 30, [](ConsoleWriter& w) { w.put('\r'); }, "\r", 0},
        WriterCase{"LineFeedAndTabByteKeepTheColumn", 30,
                   [](ConsoleWriter& w) {
                     w.put('\n');
                     // The byte passed to put is not the tab action: it goes out unchanged and
                     // adds no blanks, so the column stays at 30.
                     w.put('\t');
                   },
                   "\n\t", 30},
        WriterCase{"TabAtColumn4", 4, [](ConsoleWriter& w) { w.tab(); }, "    ", 8},
        WriterCase{"TabAtColumn8PutsEight", 8, [](ConsoleWriter& w) { w.tab(); },
                   std::string(8, ' '), 16},
        WriterCase{"TabAtColumn72WrapsAfterEight", 72, [](ConsoleWriter& w) { w.tab(); },
                   std::string(8, ' ') + kCrLf, 0},
        WriterCase{"TabAtColumn79PutsOneAndWraps", 79, [](ConsoleWriter& w) { w.tab(); },
                   " " + kCrLf, 0},
        WriterCase{"NumberAtColumn76FitsExactly", 76, [](ConsoleWriter& w) { w.printNumber(188); },
                   " 188" + kCrLf, 0},
        WriterCase{"NumberAtColumn77MovesToANewLine", 77,
                   [](ConsoleWriter& w) { w.printNumber(188); }, kCrLf + " 188 ", 5},
        WriterCase{"NegativeNumberAtColumn78", 78, [](ConsoleWriter& w) { w.printNumber(-5); },
                   "-5" + kCrLf, 0},
        WriterCase{"NumberWithRoomGetsATrailingBlank", 7,
                   [](ConsoleWriter& w) { w.printNumber(188); }, " 188 ", 12},
        WriterCase{"Zero", 0, [](ConsoleWriter& w) { w.printNumber(0); }, " 0 ", 3},
        WriterCase{"SmallestNumber", 0, [](ConsoleWriter& w) { w.printNumber(-32768); }, "-32768 ",
                   7},
        WriterCase{"HexWordHasLeadingZeros", 0, [](ConsoleWriter& w) { w.printHexWord(255); },
                   "00FF", 4},
        WriterCase{"HexWord101", 0, [](ConsoleWriter& w) { w.printHexWord(101); }, "0065", 4},
        WriterCase{"HexWordAllOnes", 0, [](ConsoleWriter& w) { w.printHexWord(0xFFFF); }, "FFFF",
                   4},
        WriterCase{"HexWordIgnoresTheFitRule", 78, [](ConsoleWriter& w) { w.printHexWord(0x2B01); },
                   "2B" + kCrLf + "01", 2},
        WriterCase{"ResetColumnPutsNothing", 40, [](ConsoleWriter& w) { w.resetColumn(); }, "", 0}),
    kCaseName);

// The console's two properties are separate, since UTF-8 matters only at a terminal: a pipe gets
// the byte itself even where the console is UTF-8.
struct ControlCase : NamedCase {
  bool terminal;
  bool utf8;
  unsigned startColumn;
  std::string bytes;
  std::string expectedOutput;
  unsigned expectedColumn;
};

class ControlBytes : public testing::TestWithParam<ControlCase> {};

// A control byte that the writer does not act on can make a terminal rewrite the
// screen; there it is shown as a character of one column. Elsewhere it goes out
// as it is.
TEST_P(ControlBytes, ShowAsCharactersOnlyAtATerminal) {
  const ControlCase& c = GetParam();
  MemorySystem system;
  // Both settings are made before anything is printed, because the writer asks the system while it
  // handles a control byte.
  system.terminalConsole = c.terminal;
  system.utf8Console = c.utf8;
  ConsoleWriter writer(system);
  writer.print(std::string(c.startColumn, 'x'));
  system.console.clear();
  writer.print(c.bytes);
  EXPECT_EQ(system.console, c.expectedOutput);
  EXPECT_EQ(writer.column(), c.expectedColumn);
}

// ESC followed by "[2K" ends at column 4 at a terminal, where ESC is shown as one character, but
// at 3 through a pipe, where it takes no column. The string with NUL is given its length of 4, as
// it would otherwise end at once. Backspace, CR and LF from column 5 go to 4, then 0, and stay
// there. At column 79 the substitute character fills the line and wraps like a printable one.
INSTANTIATE_TEST_SUITE_P(
    Consoles, ControlBytes,
    testing::Values(
        ControlCase{"EscAtAUtf8TerminalIsAnArrow", true, true, 0, "\x1b[2K", "←[2K", 4},
        ControlCase{"EscAtAnotherTerminalIsAQuestionMark", true, false, 0, "\x1b[2K", "?[2K", 4},
        ControlCase{"EscThroughAPipeGoesAsItIs", false, true, 0, "\x1b[2K", "\x1b[2K", 3},
        ControlCase{"NulBellTabAndDeleteAtAUtf8Terminal", true, true, 0,
                    std::string("\0\a\t\x7f", 4), " •○⌂", 4},
        ControlCase{"CrLfAndBackspaceKeepTheirWork", true, true, 5, "\b\r\n", "\b\r\n", 0},
        ControlCase{"TheEightiethColumnWraps", true, true, 79, "\x1b", "←\r\n", 0}),
    kCaseName);

}  // namespace
