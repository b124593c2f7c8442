/*
 * Checks terminalSafe and echoed on fixed inputs with exact expected strings. A loop covers each
 * byte value alone, a first table covers sequences of bytes, where the neighbours decide whether a
 * byte is kept, and a second covers the cut of long texts. The second relies on the escaping too,
 * since echoed passes what it keeps through terminalSafe.
 */
#include "app/terminal_safe_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/test_cases.h"

namespace {

// Every byte alone: controls in caret notation, printable ASCII as it stands,
// and each byte from 0x80 on, which alone is never UTF-8, as "\xHH".
TEST(TerminalSafe, ShowsEveryByteAloneSafely) {
  // An int, because an unsigned char would wrap from 0xFF to 0 and the loop would never end.
  for (int byte = 0; byte < 0x100; ++byte) {
    const std::string shown = terminalSafe(std::string(1, static_cast<char>(byte)));
    if (byte < 0x20) {
      // Below 0x20, adding '@' (0x40) equals the XOR with 0x40 in terminalSafe: 0x1B gives 0x5B,
      // "[".
      EXPECT_EQ(shown, "^" + std::string(1, static_cast<char>('@' + byte))) << byte;
    } else if (byte == 0x7F) {
      EXPECT_EQ(shown, "^?");
    } else if (byte < 0x80) {
      EXPECT_EQ(shown, std::string(1, static_cast<char>(byte))) << byte;
    } else {
      EXPECT_EQ(shown, fmt::format("\\x{:02X}", byte)) << byte;
    }
  }
}

struct SafeCase : NamedCase {
  std::string text;
  std::string shown;
};

class Sequences : public testing::TestWithParam<SafeCase> {};

TEST_P(Sequences, KeepWellFormedUtf8AndEscapeTheRest) {
  EXPECT_EQ(terminalSafe(GetParam().text), GetParam().shown);
}

// Malformed sequences are escaped byte by byte: ED A0 80 would be U+D800, a surrogate, and F4 90
// 80 80 would be U+110000. The C1 literal is split because "\x9B2" would be read as one hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    TerminalSafe, Sequences,
    testing::Values(SafeCase{"TwoByteLetter", "caf\xC3\xA9", "caf\xC3\xA9"},
                    SafeCase{"ThreeAndFourBytes", "\xE2\x82\xAC\xF0\x9F\x98\x80",
                             "\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    SafeCase{"TitleSequence", "\x1B]0;owned\x07", "^[]0;owned^G"},
                    SafeCase{"C1ControlIntroducer",
                             "\xC2\x9B"
                             "2J",
                             "\\xC2\\x9B2J"},
                    SafeCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                    SafeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    SafeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                    SafeCase{"CutShort", "\xE2\x82", "\\xE2\\x82"},
                    SafeCase{"Latin1", "caf\xE9!", "caf\\xE9!"}),
    kCaseName);

struct EchoCase : NamedCase {
  std::string text;
  std::string shown;
};

class Echoes : public testing::TestWithParam<EchoCase> {};

TEST_P(Echoes, AreCutToWhatAPersonReads) {
  EXPECT_EQ(echoed(GetParam().text), GetParam().shown);
}

const std::string kSeventy(70, 'x');

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

// The cut starts above 80 characters but keeps 70, so 81 leave 11 and not 1. In the last case ESC
// counts as one character though it is shown as two: 91 in all, of which ESC and 69 x are kept and
// 21 are left.
INSTANTIATE_TEST_SUITE_P(
    TerminalSafe, Echoes,
    testing::Values(EchoCase{"EightyCharactersStandWhole", std::string(80, 'x'),
                             std::string(80, 'x')},
                    EchoCase{"EightyOneAreCut", std::string(81, 'x'), kSeventy + "... (11 more)"},
                    EchoCase{"ALongLineIsCut", kSeventy + std::string(20000, 'y'),
                             kSeventy + "... (20000 more)"},
                    // Two-byte letters count once each, and are never split.
                    EchoCase{"Utf8CountsByCharacters", repeated("\xC3\xA9", 81),
                             repeated("\xC3\xA9", 70) + "... (11 more)"},
                    EchoCase{"TheKeptPartIsTerminalSafe", "\x1B" + std::string(90, 'x'),
                             "^[" + std::string(69, 'x') + "... (21 more)"}),
    kCaseName);

}  // namespace
