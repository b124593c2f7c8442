/*
 * Checks the table of code pages and the conversion of text against the tables of the system the
 * tests run on, not against a substitute. One group of tests looks pages up by name and number;
 * the others build a page's text with a helper and encode, decode or refuse sample text. A system
 * that lacks one of the pages therefore fails these tests.
 */
#include "runtime/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code page's text through this system's own conversion, which must have it.
CodePageText systemText(int number) {
  const CodePage* page = findCodePage(std::to_string(number));
  EXPECT_NE(page, nullptr) << number;
  std::unique_ptr<CodePageConversion> conversion = openSystemCodePage(number);
  EXPECT_NE(conversion, nullptr) << "this system lacks code page " << number;
  return CodePageText(*page, std::move(conversion));
}

TEST(CodePage, IsFoundByItsNumberAndTheNamesPeopleKnow) {
  // "43" and "4370" show that neither a part of a number nor a longer one matches, and "cp 437"
  // that a blank is not skipped. The empty name must find nothing, although each list of names
  // ends in a blank.
  const struct {
    std::string_view name;
    int number;  // 0: no code page
  } cases[] = {
      {"437", 437},       {"cp437", 437}, {"CP437", 437}, {"ibm850", 850},
      {"IBM852", 852},    {"cp857", 857}, {"860", 860},   {"cp863", 863},
      {"ibm865", 865},    {"cp866", 866}, {"932", 932},   {"shift_jis", 932},
      {"Shift-JIS", 932}, {"SJIS", 932},  {"ms932", 932}, {"windows-31j", 932},
      {"1252", 0},        {"cp1252", 0},  {"43", 0},      {"4370", 0},
      {"437x", 0},        {"cp 437", 0},  {"", 0},        {"utf-8", 0},
  };
  for (const auto& c : cases) {
    const CodePage* page = findCodePage(c.name);
    EXPECT_EQ(page != nullptr ? page->number : 0, c.number) << c.name;
  }
}

TEST(CodePage, EveryOneIsOfferedOnceAndOnlyNineHundredThirtyTwoIsDoubleByte) {
  std::vector<int> numbers;
  for (const CodePage& page : codePages()) {
    numbers.push_back(page.number);
    EXPECT_EQ(page.doubleByte, page.number == 932) << page.number;
  }
  // The comparison covers the order as well as the members, so a new page must be added here at
  // its place by number.
  EXPECT_EQ(numbers, (std::vector<int>{437, 850, 852, 857, 860, 863, 865, 866, 932}));
}

TEST(CodePageText, StoresCharactersAsTheCodePageHasThem) {
  // Some literals are split because a hexadecimal escape takes in every hexadecimal digit after
  // it: "\xA2" directly followed by "d" would be read as one longer escape.
  const struct {
    int page;
    std::string_view utf8;
    std::string_view bytes;
  } cases[] = {
      {437, "Ändern",
       "\x8E"
       "ndern"},
      {437, "░▒▓│", "\xB0\xB1\xB2\xB3"},
      {850, "Øre",
       "\x9D"
       "re"},
      {852, "Łódź",
       "\x9D\xA2"
       "d\xAB"},
      {857, "ışık",
       "\x8D\x9F\x8D"
       "k"},
      {860, "ação", "a\x87\x84o"},
      {863, "Élève",
       "\x90l\x8Av"
       "e"},
      {865, "Søk", "S\x9Bk"},
      {866, "Файл", "\x94\xA0\xA9\xAB"},
      {932, "タブ", "\x83\x5E\x83\x75"},
      {932, "表示", "\x95\x5C\x8E\xA6"},
      {932, "ｱｲ", "\xB1\xB2"},
      // ASCII is itself in every code page, "\" and "~" too.
      {437, "\\dos ~1 ^M", "\\dos ~1 ^M"},
      {932, "\\dos ~1", "\\dos ~1"},
  };
  // The way back starts from the expected bytes, not from the encoder's output, so an error in one
  // direction cannot hide one in the other.
  for (const auto& c : cases) {
    const CodePageText text = systemText(c.page);
    const CodePageText::Encoded encoded = text.encode(c.utf8);
    EXPECT_FALSE(encoded.refused) << c.page << " " << c.utf8;
    EXPECT_EQ(encoded.bytes, c.bytes) << c.page << " " << c.utf8;
    std::string back;
    // The step is the character's own length: the four bytes 83 5E 83 75 are read at 0 and at 2,
    // never at the 5E in between.
    for (std::size_t at = 0; at < c.bytes.size();) {
      const DecodedCharacter character = text.decodeCharacter(c.bytes, at);
      // A failed character leaves a visible mark in the comparison instead of silently shortening
      // the text.
      back += character.utf8.value_or("(none)");
      at += character.length;
    }
    EXPECT_EQ(back, c.utf8) << c.page;
  }
}

// Every character of each code page from 0x80 up (in 932 every pair too) comes
// back from its UTF-8 as the same character. Bytes that are no character are
// passed over; each code page has at least `characters` of them.
TEST(CodePageText, EveryCharacterOfEachCodePageRoundTrips) {
  // The counts are lower limits. 128 means that each byte from 0x80 to 0xFF is a character; for
  // 857 it is enough that 125 of them are.
  const struct {
    int page;
    std::size_t characters;
  } cases[] = {
      {437, 128}, {850, 128}, {852, 128}, {857, 125},  {860, 128},
      {863, 128}, {865, 128}, {866, 128}, {932, 7000},
  };
  for (const auto& c : cases) {
    const CodePageText text = systemText(c.page);
    std::size_t characters = 0;
    std::size_t endingInCaret = 0;
    // A failed ASSERT leaves only this lambda, so the loops below go on with the next bytes.
    auto roundTrip = [&](const std::string& bytes) {
      const DecodedCharacter character = text.decodeCharacter(bytes, 0);
      ASSERT_EQ(character.length, bytes.size());
      if (!character.utf8) return;
      const CodePageText::Encoded encoded = text.encode(*character.utf8);
      ASSERT_FALSE(encoded.refused) << c.page << " " << *character.utf8;
      // The characters are compared and not the bytes, because 932 has some characters at more
      // than one pair and the encoder can return only one of these.
      EXPECT_EQ(text.decodeCharacter(encoded.bytes, 0).utf8, character.utf8) << c.page;
      ++characters;
      if (bytes.ends_with('^')) ++endingInCaret;
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      const std::string single(1, static_cast<char>(lead));
      // The added "A" gives a first byte something to pair with; alone, each byte would have
      // length 1 and no pair would be tried.
      if (text.characterLength(single + 'A', 0) == 1) {
        roundTrip(single);
        continue;
      }
      // Second bytes run from 0x40 to 0xFC without 0x7F, which makes 188. With the 60 first bytes
      // of 932 that is 11280 pairs, many of which are no character, hence the limit of 7000.
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail != 0x7F) roundTrip(single + static_cast<char>(trail));
      }
    }
    EXPECT_GE(characters, c.characters) << c.page;
    // A pair can end in 0x5E, the ASCII "^", which code looking for a caret byte by byte would
    // mistake for one. The other pages try single bytes from 0x80 up, so their count stays 0.
    if (c.page == 932) {
      EXPECT_GE(endingInCaret, 51u);
    }
  }
}

TEST(CodePageText, RefusesWhatTheCodePageLacksAndWhatIsNotUtf8) {
  // The malformed samples each break another rule of UTF-8: C3 without a continuation byte, C0 80
  // as an overlong form, ED A0 80 as a surrogate, F4 90 80 80 beyond U+10FFFF, a lone 80, and E2
  // 82 cut short. 83 5E is a valid pair of 932 but no UTF-8, so the encoder must not let it
  // through.
  const struct {
    int page;
    std::string_view utf8;
    std::size_t at;
    std::string_view reason;
  } cases[] = {
      {437,
       "a\xE2\x82\xAC"
       "b",
       1, "\"\xE2\x82\xAC\" is not in code page 437"},
      {850, "\xE2\x82\xAC", 0, "\"\xE2\x82\xAC\" is not in code page 850"},
      {866, "K\xC3\xA4se", 1, "\"\xC3\xA4\" is not in code page 866"},
      {932, "\xC3\x84", 0, "\"\xC3\x84\" is not in code page 932"},
      {437, "\xE3\x82\xBF", 0, "\"\xE3\x82\xBF\" is not in code page 437"},
      // A look-alike of an ASCII character is no ASCII character.
      {437, "\xEF\xBC\xBC", 0, "\"\xEF\xBC\xBC\" is not in code page 437"},
      {437, "\xC3(", 0, "the byte &C3 is not part of a UTF-8 character"},
      {437, "x\xC0\x80", 1, "the byte &C0 is not part of a UTF-8 character"},
      {437, "\xED\xA0\x80", 0, "the byte &ED is not part of a UTF-8 character"},
      {437, "\xF4\x90\x80\x80", 0, "the byte &F4 is not part of a UTF-8 character"},
      {437, "ab\x80", 2, "the byte &80 is not part of a UTF-8 character"},
      {932, "\xE2\x82", 0, "the byte &E2 is not part of a UTF-8 character"},
      {932, "\x83\x5E", 0, "the byte &83 is not part of a UTF-8 character"},
  };
  for (const auto& c : cases) {
    const CodePageText text = systemText(c.page);
    const CodePageText::Encoded encoded = text.encode(c.utf8);
    // This has to stop the test, since the next lines read the refusal.
    ASSERT_TRUE(encoded.refused) << c.page << " " << c.utf8;
    EXPECT_EQ(encoded.refused->at, c.at) << c.utf8;
    EXPECT_EQ(unencodableReason(*encoded.refused, text.page()), c.reason);
  }
}

TEST(CodePageText, APairIsTwoBytesOnlyWhereBothAreThere) {
  const CodePageText text = systemText(932);
  // The last row has a second byte that makes no character with 83: the length is still 2, but
  // there is no UTF-8.
  const struct {
    std::string_view bytes;
    std::size_t at;
    std::size_t length;
    bool character;
  } cases[] = {
      {"\x83\x5E", 0, 2, true}, {"a\x83", 1, 1, false},  // the pair's second byte is missing
      {"\x83\x5E", 1, 1, true},  // read from its second byte, a pair ends in "^"
      {"\xB1", 0, 1, true},     {"\x83\x20", 0, 2, false},
  };
  for (const auto& c : cases) {
    const DecodedCharacter character = text.decodeCharacter(c.bytes, c.at);
    EXPECT_EQ(character.length, c.length) << c.bytes;
    EXPECT_EQ(character.utf8.has_value(), c.character) << c.bytes;
  }
  // The same two bytes are two characters in 437, which has no pairs.
  EXPECT_EQ(systemText(437).characterLength("\x83\x5E", 0), 1u);
}

}  // namespace
