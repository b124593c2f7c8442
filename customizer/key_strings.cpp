#include "customizer/key_strings.h"

#include <optional>
#include <string>

#include "customizer/setting_values.h"

namespace {

constexpr char kCaret = '^';
constexpr int kKeyTen = 10;

// The key number written from `keyword[at]` to the keyword's end: 1 to 9, or 10
// as "0" or "10".
std::optional<int> keyNumber(std::string_view keyword, std::size_t at) {
  if (at >= keyword.size() || !isDecimalDigit(keyword[at])) return std::nullopt;
  int number = keyword[at] - '0';
  std::size_t next = at + 1;
  if (number == 0) {
    number = kKeyTen;
  } else if (number == 1 && next < keyword.size() && keyword[next] == '0') {
    number = kKeyTen;
    ++next;
  }
  if (next != keyword.size()) return std::nullopt;
  return number;
}

// A raw value in caret notation: "^c" is the byte c AND 0x1F, and a NUL made so
// ends the string; a caret as the last character stands for itself.
std::string translateCarets(std::string_view value) {
  std::string key;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != kCaret || i + 1 == value.size()) {
      key += value[i];
      continue;
    }
    const char control = static_cast<char>(value[++i] & 0x1F);
    if (control == '\0') break;
    key += control;
  }
  return key;
}

LineOutcome defineKey(EditImage& image, KeyArea& area, std::string_view keyword,
                      std::size_t numberAt, std::string_view rest) {
  const std::optional<int> number = keyNumber(keyword, numberAt);
  if (!number || *number != area.nextKey) return LineOutcome::error;
  ++area.nextKey;  // from here on the key counts as given, even if its value is refused
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return LineOutcome::error;
  std::string key = translateCarets(*value);
  key += '\0';
  for (const char byte : key) {
    if (area.fill < area.end()) {
      image.put(area.place, static_cast<std::uint8_t>(byte), area.fill - area.start());
    }
    ++area.fill;
  }
  return area.fill > area.end() ? LineOutcome::overflow : LineOutcome::accepted;
}

}  // namespace

LineOutcome setKeyNames(EditImage& image, std::string_view rest) {
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value || value->size() < field::keyNames.size) return LineOutcome::error;
  for (std::size_t i = 0; i < field::keyNames.size; ++i) {
    image.put(field::keyNames, static_cast<std::uint8_t>((*value)[i]), i);
  }
  return LineOutcome::accepted;
}

LineOutcome defineFKey(EditImage& image, KeyAreas& keys, std::string_view keyword,
                       std::string_view rest) {
  return defineKey(image, keys.fKeys, keyword, 1, rest);
}

LineOutcome defineSfKey(EditImage& image, KeyAreas& keys, std::string_view keyword,
                        std::string_view rest) {
  if (keyword.size() < 2 || keyword[1] != 'f') return LineOutcome::error;
  return defineKey(image, keys.sfKeys, keyword, 2, rest);
}

void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys) {
  for (const KeyArea* area : {&keys.fKeys, &keys.sfKeys}) {
    for (std::size_t at = area->fill; at < area->end(); ++at)
      image.put(area->place, 0, at - area->start());
  }
}
