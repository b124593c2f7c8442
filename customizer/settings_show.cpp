#include "customizer/settings_show.h"

#include <optional>
#include <string_view>

#include "customizer/setting_values.h"
#include "customizer/settings.h"

namespace {

constexpr char kCaret = '^';
constexpr std::size_t kKeysPerArea = 10;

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

// The byte is the tab width minus 1.
ShownLine showTab(const EditImage& image, std::string_view keyword) {
  const std::uint8_t byte = byteAt(image, field::tab);
  if (byte == 3 || byte == 7) return setting(keyword, std::to_string(byte + 1));
  return cannotSet(keyword, joined({holds(byte), kTabValues}));
}

template <const Field& place>
ShownLine showSwitch(const EditImage& image, std::string_view keyword) {
  const std::uint8_t byte = byteAt(image, place);
  if (byte == kSwitchOff) return setting(keyword, "0");
  if (byte == kSwitchOn) return setting(keyword, "1");
  return cannotSet(keyword, joined({holds(byte), kSwitchValues}));
}

ShownLine showBlink(const EditImage& image, std::string_view keyword) {
  const std::uint8_t byte = byteAt(image, field::blink);
  const std::uint8_t jump = byteAt(image, field::blinkJump);
  if (byte == kSwitchOff && jump == kBlinkOffJump) return setting(keyword, "0");
  if (byte == kSwitchOn && jump == kBlinkOnJump) return setting(keyword, "1");
  return cannotSet(keyword, joined({holds(byte), kWithTheJump, hexNumber(jump, 2), kBlinkValues}));
}

// The value is one character, whose code less 48 both bytes hold; characters up
// to 0x20 are skipped before a value, so they give none.
ShownLine showColor(const EditImage& image, std::string_view keyword) {
  const std::uint8_t first = byteAt(image, field::color, 0);
  const std::uint8_t second = byteAt(image, field::color, 1);
  if (first != second) {
    return cannotSet(keyword, joined({holds(first), kAnd, hexNumber(second, 2), kColorBytesAlike}));
  }
  const auto character = static_cast<char>(first + 0x30);
  if (static_cast<unsigned char>(character) > 0x20) return setting(keyword, {&character, 1});
  return cannotSet(keyword, joined({holds(first), kColorValues}));
}

template <const Field& place>
ShownLine showLowByte(const EditImage& image, std::string_view keyword) {
  return setting(keyword, hexNumber(byteAt(image, place), 2));
}

// The word is the width minus 1; a width a run reads in decimal is written so.
ShownLine showWordWrap(const EditImage& image, std::string_view keyword) {
  const std::uint16_t word = image.word(field::wwrap.offset);
  if (!isWordWrapWord(word)) {
    return cannotSet(keyword, joined({kHolds, hexNumber(word, 4), kWordWrapValues}));
  }
  const auto width = static_cast<std::uint16_t>(word + 1);
  if (width == 0 || (width >= 32 && width <= 99)) return setting(keyword, std::to_string(width));
  return setting(keyword, hexNumber(width, 4));
}

// A raw value gives every byte but NUL and the line ends.
std::optional<std::size_t> unwritableByte(std::string_view text) {
  const std::size_t at = text.find_first_of(std::string_view("\0\n\r", 3));
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

ShownLine showKeyNames(const EditImage& image, std::string_view keyword) {
  const std::string names(image.bytes.begin() + field::keyNames.offset,
                          image.bytes.begin() + field::keyNames.end());
  if (const std::optional<std::size_t> at = unwritableByte(names)) {
    return cannotSet(keyword,
                     joined({kCharacter, std::to_string(*at + 1), kIs,
                             hexNumber(static_cast<std::uint8_t>(names[*at]), 2), kNoLineHolds}));
  }
  return {std::string(keyword) + " =" + names, true};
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

void showKeys(std::vector<ShownLine>& lines, const EditImage& image, const Field& area,
              std::string_view prefix, std::string_view areaName) {
  const KeyAreaStrings read = readKeyArea(image, area);
  std::size_t last = read.keys.size();
  while (last > 0 && read.keys[last - 1].empty())
    --last;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string keyword = std::string(prefix) + std::to_string(i + 1);
    const std::optional<std::string> value = caretNotation(read.keys[i]);
    if (!value) {
      lines.push_back(cannotSet(keyword, kCaretInside));
    }
    lines.push_back({keyword + " =" + value.value_or(""), true});
  }
  if (read.wellFormedTo < area.size) {
    lines.push_back(
        cannotSet(std::string(areaName) + " keys",
                  joined({kFrom, hexNumber(area.offset + read.wellFormedTo, 4), kNotStrings})));
  }
}

}  // namespace

KeyAreaStrings readKeyArea(const EditImage& image, const Field& area) {
  const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data() + area.offset),
                               area.size);
  KeyAreaStrings read{{}, 0};
  std::size_t at = 0;
  while (read.keys.size() < kKeysPerArea) {
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos) break;
    read.keys.emplace_back(bytes.substr(at, nul - at));
    at = nul + 1;
  }
  const std::size_t notZero = bytes.find_first_not_of('\0', at);
  read.wellFormedTo = notZero == std::string_view::npos ? bytes.size() : at;
  return read;
}

std::vector<ShownLine> showSettings(const EditImage& image) {
  std::vector<ShownLine> lines = {
      showTab(image, "tab"),
      showSwitch<field::insert>(image, "insert"),
      showSwitch<field::indent>(image, "indent"),
      showBlink(image, "blink"),
      showColor(image, "color"),
      showLowByte<field::bcolor>(image, "bcolor"),
      showLowByte<field::ccolor>(image, "ccolor"),
      showLowByte<field::fcolor>(image, "fcolor"),
      showWordWrap(image, "wwrap"),
      showKeyNames(image, "fkname"),
  };
  showKeys(lines, image, field::fKeys, "f", "F");
  showKeys(lines, image, field::sfKeys, "sf", "Sf");
  return lines;
}
