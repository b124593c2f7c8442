#include "customizer/shown_values.h"

#include <optional>
#include <string>
#include <string_view>

#include "customizer/key_strings.h"
#include "customizer/setting_handlers.h"
#include "customizer/setting_values.h"
#include "customizer/text_attribute.h"

namespace {

// What the comments say: what the file holds, and why no line gives it.
constexpr std::string_view kHolds = "the file holds ";
constexpr std::string_view kTabValues = "; a line sets only &03 (tab = 4) or &07 (tab = 8)";
constexpr std::string_view kSwitchValues = "; a line sets only &00 (0) or &FF (1)";
constexpr std::string_view kWithTheJump = " with the jump ";
constexpr std::string_view kBlinkValues = "; a line sets &00 with &74 (0) or &FF with &75 (1)";
constexpr std::string_view kAnd = " and ";
constexpr std::string_view kColorBytesAlike = "; a line sets both bytes alike";
constexpr std::string_view kColorValues = "; a line sets the code less 48 of a character above &20";
constexpr std::string_view kWordWrapValues =
    "; a line sets a word whose low byte is 31 or more, or whose top bit is set";
constexpr std::string_view kCharacter = "character ";
constexpr std::string_view kIs = " is ";
constexpr std::string_view kNoLineHolds = ", which no line can hold";
constexpr std::string_view kCaretInside =
    "the string holds \"^\" before its end, which no line can write; it is left empty here";
constexpr std::string_view kFrom = "from ";
constexpr std::string_view kKeysOf = " keys";
constexpr std::string_view kNotStrings =
    " on, the area holds bytes that are not strings followed by zeros, as a run leaves it";

ShownLine setting(std::string_view keyword, std::string_view value) {
  return {std::string(keyword) + " = " + std::string(value), true};
}

ShownLine cannotSet(std::string_view what, std::string_view why) {
  return {"; " + std::string(what) + ": " + std::string(why), false};
}

std::uint8_t byteAt(const EditImage& image, const Field& place, std::size_t index = 0) {
  return image.bytes[place.offset + index];
}

std::string holds(std::uint8_t byte) {
  return joined({kHolds, hexNumber(byte, 2)});
}

// A raw value gives every byte but NUL and the line ends.
std::optional<std::size_t> unwritableByte(std::string_view text) {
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
    if (byte == kCaret && i + 1 < key.size()) return std::nullopt;
    if (byte < 0x20) {
      value += kCaret;
      value += static_cast<char>(byte + 0x40);
    } else {
      value += key[i];
    }
  }
  return value;
}

}  // namespace

std::vector<ShownLine> showTab(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.place());
  if (byte == 3 || byte == 7) return {setting(row.name, std::to_string(byte + 1))};
  return {cannotSet(row.name, joined({holds(byte), kTabValues}))};
}

std::vector<ShownLine> showSwitch(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.place());
  if (byte == kSwitchOff) return {setting(row.name, "0")};
  if (byte == kSwitchOn) return {setting(row.name, "1")};
  return {cannotSet(row.name, joined({holds(byte), kSwitchValues}))};
}

std::vector<ShownLine> showBlink(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t byte = byteAt(image, row.places[0]);
  const std::uint8_t jump = byteAt(image, row.places[1]);
  if (byte == kSwitchOff && jump == kBlinkOffJump) return {setting(row.name, "0")};
  if (byte == kSwitchOn && jump == kBlinkOnJump) return {setting(row.name, "1")};
  return {
      cannotSet(row.name, joined({holds(byte), kWithTheJump, hexNumber(jump, 2), kBlinkValues}))};
}

// Characters up to 0x20 are skipped before a value, so they give none.
std::vector<ShownLine> showColor(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t first = byteAt(image, row.place(), 0);
  const std::uint8_t second = byteAt(image, row.place(), 1);
  if (first != second) {
    return {
        cannotSet(row.name, joined({holds(first), kAnd, hexNumber(second, 2), kColorBytesAlike}))};
  }
  const auto character = static_cast<char>(first + 0x30);
  if (static_cast<unsigned char>(character) > 0x20) return {setting(row.name, {&character, 1})};
  return {cannotSet(row.name, joined({holds(first), kColorValues}))};
}

// A width a run reads in decimal is written so.
std::vector<ShownLine> showWordWrap(const KeywordRow& row, const EditImage& image) {
  const std::uint16_t word = image.word(row.place().offset);
  if (!isWordWrapWord(word)) {
    return {cannotSet(row.name, joined({kHolds, hexNumber(word, 4), kWordWrapValues}))};
  }
  const auto width = static_cast<std::uint16_t>(word + 1);
  if (width == 0 || (width >= 32 && width <= 99)) return {setting(row.name, std::to_string(width))};
  return {setting(row.name, hexNumber(width, 4))};
}

std::vector<ShownLine> showKeyNames(const KeywordRow& row, const EditImage& image) {
  const std::string names(image.bytes.begin() + row.place().offset,
                          image.bytes.begin() + row.place().end());
  if (const std::optional<std::size_t> at = unwritableByte(names)) {
    return {cannotSet(row.name,
                      joined({kCharacter, std::to_string(*at + 1), kIs,
                              hexNumber(static_cast<std::uint8_t>(names[*at]), 2), kNoLineHolds}))};
  }
  return {ShownLine{std::string(row.name) + " =" + names, true}};
}

std::vector<ShownLine> showColourByte(const KeywordRow& row, const EditImage& image) {
  const std::uint8_t attribute = byteAt(image, row.place());
  return {setting(row.name, hexNumber(attribute, 2) + " ; " + attributeName(attribute))};
}

std::vector<ShownLine> showKeys(const KeywordRow& row, const EditImage& image) {
  std::vector<ShownLine> lines;
  const Field& area = row.place();
  const KeyAreaStrings read = readKeyArea(image, area);
  std::size_t last = read.keys.size();
  while (last > 0 && read.keys[last - 1].empty())
    --last;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string keyword = keyName(row.name, static_cast<int>(i + 1));
    const std::optional<std::string> value = caretNotation(read.keys[i]);
    if (!value) {
      lines.push_back(cannotSet(keyword, kCaretInside));
    }
    lines.push_back({keyword + " =" + value.value_or(""), true});
  }
  if (read.wellFormedTo < area.size) {
    lines.push_back(
        cannotSet(areaName(row.name) + std::string(kKeysOf),
                  joined({kFrom, hexNumber(area.offset + read.wellFormedTo, 4), kNotStrings})));
  }
  return lines;
}
