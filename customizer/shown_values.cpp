/*
 * Each shower reads the bytes at its row's place and tests whether a setting line could have put
 * them there. If so, setting() builds the line and marks it settable; if not, cannotSet() builds a
 * comment that quotes the bytes in hex. The key showers go through readKeyArea first, and showKeys
 * builds its list out of showKey's lines. The image is only read and no state is kept between
 * calls, so the showers can run in any order.
 */
#include "customizer/shown_values.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "customizer/key_areas.h"
#include "customizer/key_strings.h"
#include "customizer/setting_handlers.h"
#include "customizer/setting_values.h"
#include "customizer/text_attribute.h"

namespace {

// The lines --show writes: a setting line, one of a raw value (fkname and the
// keys, whose value starts right after the "="), and a comment on a value that
// no line gives.
constexpr std::string_view kSettingLine = "{} = {}";
constexpr std::string_view kRawLine = "{} ={}";
constexpr std::string_view kCommentLine = "{}{}: {}";
// The colour byte's value, with a comment naming it.
constexpr std::string_view kColourByteValue = "{} ; {}";

// What the comments say: what the file holds, and why no line gives it.
constexpr std::string_view kTabHeld =
    "the file holds {}; a line sets only &03 (tab = 4) or &07 (tab = 8)";
constexpr std::string_view kSwitchHeld = "the file holds {}; a line sets only &00 (0) or &FF (1)";
constexpr std::string_view kBlinkHeld =
    "the file holds {} with the jump {}; a line sets &00 with &74 (0) or &FF with &75 (1)";
constexpr std::string_view kColorBytesHeld =
    "the file holds {} and {}; a line sets both bytes alike";
constexpr std::string_view kColorHeld =
    "the file holds {}; a line sets the code less 48 of a character above &20";
constexpr std::string_view kWordWrapHeld =
    "the file holds {}; a line sets a word whose low byte is 31 or more, or whose top bit is set";
constexpr std::string_view kUnwritableCharacter = "character {} is {}, which no line can hold";
constexpr std::string_view kCaretInside =
    "the string holds \"^\" before its end, which no line can write; it is left empty here";
constexpr std::string_view kAreaKeys = "{} keys";
constexpr std::string_view kNotStrings =
    "from {} on, the area holds bytes that are not strings followed by zeros, as a run leaves it";

ShownLine setting(std::string_view keyword, std::string_view value) {
  return {fmt::format(kSettingLine, keyword, value), true};
}

ShownLine cannotSet(std::string_view what, std::string_view why) {
  return {fmt::format(kCommentLine, kCommentStart, what, why), false};
}

// Nothing here checks the range: the place's offset plus `index` must lie inside the image.
std::uint8_t byteAt(const EditImage& image, const Field& place, std::size_t index = 0) {
  return image.bytes[place.offset + index];
}

std::string byteHex(std::uint8_t byte) {
  return hexNumber(byte, 2);
}

// A raw value gives every byte but NUL and the line ends.
std::optional<std::size_t> unwritableByte(std::string_view text) {
  // The length 3 is needed because the set begins with NUL: a view made from the pointer alone
  // would be empty and find nothing.
  const std::size_t at = text.find_first_of(std::string_view("\0\n\r", 3));
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// A key string in caret notation, or nothing when it holds a "^" before its
// last character: "^" and any character give a control code.
std::optional<std::string> caretNotation(std::string_view key) {
  std::string value;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto byte = static_cast<unsigned char>(key[i]);
    // A "^" as the last character has nothing after it to join with, so "ab^" passes and is copied
    // as it is, while "a^b" gives nothing.
    if (byte == kCaret && i + 1 < key.size()) return std::nullopt;
    if (byte < 0x20) {
      value += kCaret;
      // Carriage return, 0x0D, becomes "^M", as 0x0D + 0x40 is 0x4D. Bytes from 0x20 up stand for
      // themselves.
      value += static_cast<char>(byte + 0x40);
    } else {
      value += key[i];
    }
  }
  return value;
}

}  // namespace

// Byte 3 is shown as 4 and byte 7 as 8; any other byte, even one that would make a plausible
// width, gets the comment.
std::vector<ShownLine> showTab(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.place());
  if (byte == 3 || byte == 7) return {setting(row.name, std::to_string(byte + 1))};
  return {cannotSet(row.name, fmt::format(kTabHeld, byteHex(byte)))};
}

std::vector<ShownLine> showSwitch(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.place());
  if (byte == kSwitchOff) return {setting(row.name, "0")};
  if (byte == kSwitchOn) return {setting(row.name, "1")};
  return {cannotSet(row.name, fmt::format(kSwitchHeld, byteHex(byte)))};
}

// The two places must agree. kSwitchOn beside kBlinkOffJump gives the comment although each byte
// is valid by itself, since no single line leaves that pair.
std::vector<ShownLine> showBlink(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.places[0]);
  const std::uint8_t jump = byteAt(image, row.places[1]);
  if (byte == kSwitchOff && jump == kBlinkOffJump) return {setting(row.name, "0")};
  if (byte == kSwitchOn && jump == kBlinkOnJump) return {setting(row.name, "1")};
  return {cannotSet(row.name, fmt::format(kBlinkHeld, byteHex(byte), byteHex(jump)))};
}

// Characters up to 0x20 are skipped before a value, so they give none.
std::vector<ShownLine> showColor(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t first = byteAt(image, row.place(), 0);
  const std::uint8_t second = byteAt(image, row.place(), 1);
  if (first != second) {
    return {cannotSet(row.name, fmt::format(kColorBytesHeld, byteHex(first), byteHex(second)))};
  }
  // The sum wraps at 256: byte &07 gives 0x37, the character "7", while &F0 gives 0x20, a space,
  // and so ends in the comment below.
  const auto character = static_cast<char>(first + 0x30);
  // The comparison is made unsigned because char may be signed, and a code from 0x80 up would then
  // count as negative. The view of the local character is formatted into a string before this
  // function returns.
  if (static_cast<unsigned char>(character) > 0x20) return {setting(row.name, {&character, 1})};
  return {cannotSet(row.name, fmt::format(kColorHeld, byteHex(first)))};
}

// A width a run reads in decimal is written so.
std::vector<ShownLine> showWordWrap(const KeywordRow& row, const EditImage& image) {
  const std::uint16_t word = image.word(row.place().offset);
  if (!isWordWrapWord(word)) {
    return {cannotSet(row.name, fmt::format(kWordWrapHeld, hexNumber(word, 4)))};
  }
  // The cast makes the sum wrap: word FFFF gives width 0, which is off, and word 004F gives 80.
  const auto width = static_cast<std::uint16_t>(word + 1);
  if (width == 0 || (width >= 32 && width <= 99)) return {setting(row.name, std::to_string(width))};
  // Any other width is given as four hex digits: word 0063 makes 100, just past the decimal range,
  // and is written as hex 0064.
  return {setting(row.name, hexNumber(width, 4))};
}

std::vector<ShownLine> showKeyNames(const KeywordRow& row, const EditImage& image) {
  // The whole field is copied, up to but not including end(), so padding in it counts as part of
  // the value.
  const std::string names(image.bytes.begin() + row.place().offset,
                          image.bytes.begin() + row.place().end());
  // Only the first unwritable byte is reported, and its position counts from 1: a NUL at index 4
  // is called character 5.
  if (const std::optional<std::size_t> at = unwritableByte(names)) {
    return {cannotSet(row.name, fmt::format(kUnwritableCharacter, *at + 1,
                                            byteHex(static_cast<std::uint8_t>(names[*at]))))};
  }
  return {ShownLine{fmt::format(kRawLine, row.name, names), true}};
}

// This one has no comment-only result, because attributeName has words for every byte value.
std::vector<ShownLine> showColourByte(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t attribute = byteAt(image, row.place());
  return {setting(row.name,
                  fmt::format(kColourByteValue, byteHex(attribute), attributeName(attribute)))};
}

// `number` must be at least 1, since the index is number - 1 in an unsigned type.
std::vector<ShownLine> showKey(const KeywordRow& row, const EditImage& image, int number) {
  const KeyAreaStrings read = readKeyArea(image, row.place());
  const std::vector<std::string>& keys = read.keys;
  const auto index = static_cast<std::size_t>(number - 1);
  const std::string keyword = keyName(row.name, number);
  // This test comes before the empty-string default below: in a malformed area a missing key is
  // unknown, not empty. The address shown is the area's offset plus the length that was well
  // formed, so 0x100 and 0x20 give 0120.
  if (index >= keys.size() && read.wellFormedTo < row.place().size) {
    return {cannotSet(
        keyword, fmt::format(kNotStrings, hexNumber(row.place().offset + read.wellFormedTo, 4)))};
  }
  // A key past the strings of a well-formed area becomes an empty string, which is still a value.
  // Only caretNotation can leave `value` without one.
  const std::optional<std::string> value =
      index < keys.size() ? caretNotation(keys[index]) : std::string();
  std::vector<ShownLine> lines;
  if (!value) lines.push_back(cannotSet(keyword, kCaretInside));
  // This line follows the caret comment too, so that the key still has a settable line, with
  // nothing after the "=".
  lines.push_back({fmt::format(kRawLine, keyword, value.value_or("")), true});
  return lines;
}

std::vector<ShownLine> showKeys(const KeywordRow& row, const EditImage& image) {
  std::vector<ShownLine> lines;
  const Field& area = row.place();
  const KeyAreaStrings read = readKeyArea(image, area);
  std::size_t last = read.keys.size();
  // Only empty keys at the end are dropped. With "a", "", "b", "" the lines for keys 1 to 3 are
  // written, the second one empty.
  while (last > 0 && read.keys[last - 1].empty())
    --last;
  for (std::size_t i = 0; i < last; ++i) {
    // `i` stays below the number of strings read, so showKey never gives its malformed-area
    // comment from here; that comment is added once, after the loop. showKey reads the area anew
    // for each key.
    const std::vector<ShownLine> key = showKey(row, image, static_cast<int>(i + 1));
    lines.insert(lines.end(), key.begin(), key.end());
  }
  if (read.wellFormedTo < area.size) {
    lines.push_back(
        cannotSet(fmt::format(kAreaKeys, areaName(row.name)),
                  fmt::format(kNotStrings, hexNumber(area.offset + read.wellFormedTo, 4))));
  }
  return lines;
}
