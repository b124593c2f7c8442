/*
 * Checks KeyText against tables of cases, once for each of its three operations: reading carets,
 * filling a field and showing stored bytes. Each row names a mode that keyText turns into a shared
 * KeyText, either plain bytes or code page 437 or 932. Failure messages carry the mode and the
 * input, which tells the rows of a table apart.
 */
#include "customizer/key_text.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The key text of each mode: 0 for the bytes as they stand, else a code page
// through this system's conversion.
const KeyText& keyText(int codePage) {
  // KeyText keeps a pointer to its CodePageText, so the pages live in a static map, built before
  // the texts and destroyed after them. Elements of a std::map do not move, which keeps those
  // pointers good.
  static const std::map<int, CodePageText> pages = [] {
    std::map<int, CodePageText> made;
    for (const int number : {437, 932}) {
      made.emplace(number,
                   CodePageText(*findCodePage(std::to_string(number)), openSystemCodePage(number)));
    }
    return made;
  }();
  static const std::map<int, KeyText> texts = {
      {0, KeyText()}, {437, KeyText(pages.at(437))}, {932, KeyText(pages.at(932))}};
  // A mode that is not listed throws here; a new code page has to be added to the loop above and
  // to texts.
  return texts.at(codePage);
}

// The same four stored bytes, 83 5E 83 75, appear as input in mode 0 and as output in 932. In mode
// 0 the 0x5E acts as a caret and 0x83 AND 0x1F gives 0x03; in 932 they come from two UTF-8
// characters, and no caret is seen. The half-width character stored as 0xB1 takes one byte, so it
// has a control code, 0x11.
TEST(KeyText, ReadsCaretsInTheTextAsWrittenAndStoresItInTheCodePage) {
  const struct {
    int codePage;
    std::string_view value;
    std::string_view bytes;
    std::string_view cut;
    std::string_view refusal;
  } cases[] = {
      {0, "dir^M", "dir\r", "", ""},
      {0, "ab^ cd", "ab", "^ cd", ""},
      {0, "ab^", "ab^", "", ""},
      {0, "^^", "\x1E", "", ""},
      // Bytes as they stand: the 0x5E of "タ" in 932 is read as a caret.
      {0, "\x83\x5E\x83\x75", "\x83\x03\x75", "", ""},
      {0, "\xC3\x84", "\xC3\x84", "", ""},
      {437, "\xC3\x84^M", "\x8E\r", "", ""},
      {437, "^\xC3\x84", "\x0E", "", ""},
      {437,
       "ab^\xC3\x87"
       "cd",
       "ab",
       "^\xC3\x87"
       "cd",
       ""},  // Ç is 0x80, whose code is NUL
      {437, "\\dos ~", "\\dos ~", "", ""},
      {437, "a\xE2\x82\xAC", "", "", "\"\xE2\x82\xAC\" is not in code page 437"},
      {437, "a\xC3", "", "", "the byte &C3 is not part of a UTF-8 character"},
      {932, "\xE3\x82\xBF\xE3\x83\x96^M", "\x83\x5E\x83\x75\r", "", ""},
      {932, "^\xEF\xBD\xB1", "\x11", "", ""},
      {932, "^\xE3\x82\xBF", "", "",
       "\"^\xE3\x82\xBF\" gives no control code, as \"\xE3\x82\xBF\" takes two bytes in code page "
       "932"},
  };
  for (const auto& c : cases) {
    const KeyString key = keyText(c.codePage).keyString(c.value);
    EXPECT_EQ(key.refusal, c.refusal) << c.codePage << " " << c.value;
    // Bytes and cut are not compared after a refusal: for "a" and a euro sign in 437, bytes still
    // holds "a" while the row says "".
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(key.bytes, c.bytes) << c.codePage << " " << c.value;
    EXPECT_EQ(key.cut, c.cut) << c.codePage << " " << c.value;
  }
}

// In the row with a blank, "a" and two characters of two bytes fill 5 of the 6 bytes, so the next
// would need a seventh. It counts in characters, as the blank, and again in charactersLeft: 4 and
// 1 for a value of four characters.
TEST(KeyText, FillsAFieldWithWholeCharactersOnly) {
  const struct {
    int codePage;
    std::string_view value;
    std::string_view bytes;
    std::size_t characters;
    std::string_view cutCharacter;
    std::size_t charactersLeft;
    std::string_view refusal = "";
  } cases[] = {
      {0, "abcdefgh", "abcdef", 6, "", 2},
      {0, "abc", "abc", 3, "", 0},
      {437, "\xC3\x84nderung", "\x8Enderu", 6, "", 2},
      // What the field does not hold is not stored, nor refused.
      {437, "abcdef\xE2\x82\xAC", "abcdef", 6, "", 1},
      {437,
       "ab\xE2\x82\xAC"
       "def",
       "", 0, "", 0, "\"\xE2\x82\xAC\" is not in code page 437"},
      {932, "\xE3\x82\xBF\xE3\x83\x96\xE3\x82\xBF\xE3\x83\x96", "\x83\x5E\x83\x75\x83\x5E", 3, "",
       1},
      // "タ" does not fit in the last byte: a blank stands there.
      {932, "a\xE3\x82\xBF\xE3\x83\x96\xE3\x82\xBF", "a\x83\x5E\x83\x75 ", 4, "\xE3\x82\xBF", 1},
      {932, "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3\xEF\xBD\xB4\xEF\xBD\xB5\xEF\xBD\xB6",
       "\xB1\xB2\xB3\xB4\xB5\xB6", 6, "", 0},
  };
  for (const auto& c : cases) {
    // The expected bytes and counts in the rows hold for a field of 6 bytes only.
    const FieldText field = keyText(c.codePage).fieldText(c.value, 6);
    EXPECT_EQ(field.refusal, c.refusal) << c.codePage << " " << c.value;
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(field.bytes, c.bytes) << c.codePage << " " << c.value;
    EXPECT_EQ(field.characters, c.characters) << c.codePage << " " << c.value;
    EXPECT_EQ(field.cutCharacter, c.cutCharacter) << c.codePage << " " << c.value;
    EXPECT_EQ(field.charactersLeft, c.charactersLeft) << c.codePage << " " << c.value;
  }
}

// The last two rows stop early: 0xA0 is no character in 932, and 0x83 at the end lacks its second
// byte. The text before the stop is kept and compared too.
TEST(KeyText, ShowsStoredBytesAsTheTextThatStoresThem) {
  const struct {
    int codePage;
    std::string_view bytes;
    std::string_view text;
    std::optional<std::size_t> unshownAt;
  } cases[] = {
      {0, "\x83\x5E\r", "\x83\x5E\r", std::nullopt},
      {437, "\x8E\r", "\xC3\x84\r", std::nullopt},
      {932, "\x83\x5E\r", "\xE3\x82\xBF\r", std::nullopt},
      {932, "ab\xA0", "ab", 2},
      {932, "a\x83", "a", 1},
  };
  for (const auto& c : cases) {
    const ShownText shown = keyText(c.codePage).shown(c.bytes);
    EXPECT_EQ(shown.unshownAt, c.unshownAt) << c.codePage << " " << c.bytes;
    EXPECT_EQ(shown.text, c.text) << c.codePage << " " << c.bytes;
  }
}

}  // namespace
