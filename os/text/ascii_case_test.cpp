#include "os/text/ascii_case.h"

#include <gtest/gtest.h>

namespace {

// Names and keywords are folded by these whatever the locale, and the bytes of a
// DOS code page or of UTF-8 must come through unchanged.
TEST(AsciiCase, FoldsTheLettersAloneOfEveryByte) {
  for (int code = 0; code < 0x100; ++code) {
    const auto c = static_cast<char>(code);
    const bool upper = code >= 'A' && code <= 'Z';
    const bool lower = code >= 'a' && code <= 'z';
    EXPECT_EQ(text::asciiLower(c), upper ? static_cast<char>(code + 0x20) : c) << code;
    EXPECT_EQ(text::asciiUpper(c), lower ? static_cast<char>(code - 0x20) : c) << code;
  }
}

TEST(AsciiCase, NamesAreEqualButForTheCaseOfTheirLetters) {
  EXPECT_TRUE(text::equalButForAsciiCase("Ed.Ary", "ED.ARY"));
  EXPECT_TRUE(text::equalButForAsciiCase("", ""));
  EXPECT_FALSE(text::equalButForAsciiCase("ED.ARY", "ED.AR"));
  EXPECT_FALSE(text::equalButForAsciiCase("ED@", "ED`"));
  EXPECT_FALSE(
      text::equalButForAsciiCase("\xC9"
                                 "D",
                                 "\xE9"
                                 "D"));
}

}  // namespace
