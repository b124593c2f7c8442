/*
 * Feeds byte strings to a KeyDecoder and compares the keys that come out, written as short texts
 * so that a failed case can be read. Each case is a list of parts: the bytes of a part go in one
 * after another, then pause stands for the wait that passes. Splitting a sequence over two parts
 * therefore tests the timeout, and keeping it in one part tests the uninterrupted form. The tables
 * cover plain bytes, escape sequences, the Esc key and UTF-8 characters; a last test follows
 * midSequence byte by byte.
 */
#include "console/key_decoder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_cases.h"

namespace {

// Keys written as text, to compare and to show: "Enter", "F1", or the
// character's bytes in brackets, with those outside ASCII in hex.
std::string describe(const Key& key) {
  // The names are those of one key per action, so other keys with the same action share them:
  // Right is shown as F1, Up as F3 and Left as Backspace.
  switch (key.kind) {
    case EditKey::enter:
      return "Enter";
    case EditKey::erase:
      return "Backspace";
    case EditKey::escape:
      return "Esc";
    case EditKey::copyOne:
      return "F1";
    case EditKey::copyRest:
      return "F3";
    case EditKey::skipOne:
      return "Del";
    case EditKey::endOfInput:
      return "Ctrl-D";
    case EditKey::character:
      break;
  }
  // The brackets keep typed text apart from key names, and show which bytes were joined into one
  // character: C3 A9 as one key is one pair, as two keys two pairs.
  std::string text = "[";
  for (const char c : key.character) {
    // Where char is signed, C3 would be negative and the range check and the hex digits would be
    // wrong without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      text += fmt::format("\\x{:02X}", byte);
    }
  }
  return text + "]";
}

using Keys = std::vector<std::string>;

// The base comes first in the braces, so a case starts with its name, then gives parts, keys and,
// if needed, the mode.
struct DecodeCase : NamedCase {
  // The bytes as they come: each part is followed by the short wait passing
  // with no byte, so that a part is what arrives at once.
  std::vector<std::string> parts;
  Keys keys;
  // Cases for a terminal that does not send UTF-8 put false at the end.
  bool utf8 = true;
};

class KeyDecoderCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, GiveTheKeys) {
  const DecodeCase& c = GetParam();
  // One decoder serves all parts of the case, so a state or bytes left over from one part would
  // spoil the keys of the next.
  KeyDecoder decoder(c.utf8);
  Keys keys;
  // Appends to one list, so a case checks the order of keys across bytes and waits, but not which
  // call produced them.
  const auto take = [&keys](const std::vector<Key>& produced) {
    for (const Key& key : produced)
      keys.push_back(describe(key));
  };
  for (const std::string& part : c.parts) {
    for (const char byte : part)
      take(decoder.feed(static_cast<unsigned char>(byte)));
    // Called after complete parts too, where it must add nothing; an extra key would show in the
    // comparison.
    take(decoder.pause());
    EXPECT_FALSE(decoder.midSequence()) << "after the wait";
  }
  EXPECT_EQ(keys, c.keys);
}

// Control bytes without a key are followed by "x" in their case, which proves that they neither
// begin a sequence nor swallow what comes next. The two empty parts call pause with nothing begun.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoderCases,
    testing::Values(
        DecodeCase{"PrintableBytesAreCharacters", {"ab 1~"}, {"[a]", "[b]", "[ ]", "[1]", "[~]"}},
        DecodeCase{"CrAndLfAreEnter", {"\r\n"}, {"Enter", "Enter"}},
        DecodeCase{"BsAndDelAreBackspace", {"\x08\x7F"}, {"Backspace", "Backspace"}},
        DecodeCase{"CtrlDEndsTheInput", {"\x04"}, {"Ctrl-D"}},
        DecodeCase{"OtherControlBytesAreDropped", {"\x01\x03\x07\x09\x1A\x1Fx"}, {"[x]"}},
        DecodeCase{"NothingTypedIsNoKey", {"", ""}, {}}),
    kCaseName);

// A trailing "x" after an unknown sequence shows where the decoder stopped dropping: in ESC [ 1 ;
// 5 D x the D is the last byte lost. In the last case the wait falls inside each form, so the
// remainder arrives as ordinary characters, such as "1" and "~".
INSTANTIATE_TEST_SUITE_P(
    EscapeSequences, KeyDecoderCases,
    testing::Values(
        DecodeCase{"XtermF1AndF3", {"\x1BOP\x1BOR"}, {"F1", "F3"}},
        DecodeCase{"VtF1AndF3", {"\x1B[11~\x1B[13~"}, {"F1", "F3"}},
        DecodeCase{"LinuxConsoleF1AndF3", {"\x1B[[A\x1B[[C"}, {"F1", "F3"}},
        DecodeCase{"RightAndUp", {"\x1B[C\x1B[A"}, {"F1", "F3"}},
        DecodeCase{"Del", {"\x1B[3~"}, {"Del"}},
        DecodeCase{"LeftErasesInBothForms", {"\x1B[D\x1BOD"}, {"Backspace", "Backspace"}},
        DecodeCase{"ParametersBeforeLeftMakeItUnknown", {"\x1B[1;5Dx"}, {"[x]"}},
        DecodeCase{"ASequenceAmongCharacters", {"a\x1BOPb"}, {"[a]", "F1", "[b]"}},
        DecodeCase{"UnknownCsiSequencesAreDroppedWhole", {"\x1B[2~\x1B[B\x1B[1;5Cx"}, {"[x]"}},
        DecodeCase{"ParametersBeforeRightOrUpMakeThemUnknown", {"\x1B[1C\x1B[1A"}, {}},
        DecodeCase{"AnUnknownSs3SequenceIsDroppedWithItsByte", {"\x1BOQx"}, {"[x]"}},
        DecodeCase{"AnUnknownLinuxConsoleKeyIsDroppedWithItsByte", {"\x1B[[Bx"}, {"[x]"}},
        DecodeCase{"ABracketAfterParametersEndsTheSequence", {"\x1B[1[A"}, {"[A]"}},
        DecodeCase{"ASequenceCutShortByTheWaitIsDropped",
                   {"\x1BO", "P", "\x1B[", "C", "\x1B[1", "1~", "\x1B[[", "A"},
                   {"[P]", "[C]", "[1]", "[~]", "[A]"}}),
    kCaseName);

// The same bytes mean different things on either side of the wait: ESC [ C in one part would be
// Right, but ESC, a wait and "[C" are the Esc key and two characters. A dropped control byte still
// ends the wait for a sequence, so Esc comes out alone.
INSTANTIATE_TEST_SUITE_P(
    EscKey, KeyDecoderCases,
    testing::Values(
        DecodeCase{"ALoneEscAfterTheWaitIsEsc", {"\x1B"}, {"Esc"}},
        DecodeCase{"EscThenAByteIsEscAndThatByte", {"\x1Bx"}, {"Esc", "[x]"}},
        DecodeCase{"EscThenEnter", {"\x1B\r"}, {"Esc", "Enter"}},
        DecodeCase{"EscThenADroppedControlByte", {"\x1B\x01"}, {"Esc"}},
        DecodeCase{"EscThenASequence", {"\x1B\x1BOP"}, {"Esc", "F1"}},
        DecodeCase{"TwoLoneEscs", {"\x1B", "\x1B"}, {"Esc", "Esc"}},
        DecodeCase{"EscWaitThenBracketIsEscAndACharacter", {"\x1B", "[C"}, {"Esc", "[[]", "[C]"}},
        DecodeCase{"EscThenAUtf8Character", {"\x1B\xC3\xA9"}, {"Esc", "[\\xC3\\xA9]"}}),
    kCaseName);

// "é" is C3 A9, "€" E2 82 AC, "😀" F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyDecoderCases,
    testing::Values(
        DecodeCase{"Utf8SequencesAreOneCharacterEach",
                   {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                   {"[\\xC3\\xA9]", "[\\xE2\\x82\\xAC]", "[\\xF0\\x9F\\x98\\x80]"}},
        DecodeCase{
            "Utf8ACharacterMayComeInPiecesWithinTheWait", {"\xE2\x82\xAC"}, {"[\\xE2\\x82\\xAC]"}},
        DecodeCase{
            "Utf8TheWaitEndsACharacterEarly", {"\xE2\x82", "\xAC"}, {"[\\xE2\\x82]", "[\\xAC]"}},
        DecodeCase{
            "Utf8AByteThatDoesNotContinueEndsItEarly", {"\xE2\x82x"}, {"[\\xE2\\x82]", "[x]"}},
        DecodeCase{"Utf8ALeadByteAfterALeadByte", {"\xC3\xC3\xA9"}, {"[\\xC3]", "[\\xC3\\xA9]"}},
        DecodeCase{"Utf8EnterEndsACharacterEarly", {"\xC3\r"}, {"[\\xC3]", "Enter"}},
        DecodeCase{"Utf8EscEndsACharacterEarly", {"\xC3\x1BOP"}, {"[\\xC3]", "F1"}},
        DecodeCase{"Utf8AStrayContinuationByteIsACharacter", {"\xA9"}, {"[\\xA9]"}},
        DecodeCase{"Utf8BytesThatLeadNoSequenceAreCharacters",
                   {"\xC0\xF5\xFF"},
                   {"[\\xC0]", "[\\xF5]", "[\\xFF]"}},
        DecodeCase{"BytesEveryByteIsACharacter", {"\xC3\xA9"}, {"[\\xC3]", "[\\xA9]"}, false},
        DecodeCase{
            "BytesControlBytesAreStillKeys", {"\xC3\r\x1BOP"}, {"[\\xC3]", "Enter", "F1"}, false}),
    kCaseName);

// The reader picks its wait from this answer, so it has to be right after every byte, not just
// after pause as in the tables above.
TEST(KeyDecoder, IsMidSequenceOnlyWhileOneIsBegun) {
  KeyDecoder decoder(true);
  EXPECT_FALSE(decoder.midSequence());
  // ESC and ESC O are both still open, so neither byte may give a key yet. The braces make the
  // letter an int, as the list needs one type.
  for (const int byte : {0x1B, int{'O'}}) {
    EXPECT_TRUE(decoder.feed(static_cast<unsigned char>(byte)).empty());
    EXPECT_TRUE(decoder.midSequence());
  }
  EXPECT_EQ(decoder.feed('P').size(), 1u);
  EXPECT_FALSE(decoder.midSequence());
  // A UTF-8 lead byte counts as begun too: C3 announces two bytes, and A9 completes them as a
  // single key.
  EXPECT_TRUE(decoder.feed(0xC3).empty());
  EXPECT_TRUE(decoder.midSequence());
  EXPECT_EQ(decoder.feed(0xA9).size(), 1u);
  EXPECT_FALSE(decoder.midSequence());
  // A plain character is finished at once and never puts the decoder in the middle of anything.
  EXPECT_EQ(decoder.feed('a').size(), 1u);
  EXPECT_FALSE(decoder.midSequence());
}

}  // namespace
