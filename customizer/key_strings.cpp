#include "customizer/key_strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "customizer/setting_values.h"
#include "text/ascii_case.h"

namespace {

// The notes on lines, for --check.
constexpr std::string_view kNotAKey = "unknown keyword \"{}\"; the keys are {} to {}";
constexpr std::string_view kKeyExpected = "{} where {} is expected";
constexpr std::string_view kKeyGivenAlready = "{} is given already";
// After the reason why a key line has no value.
constexpr std::string_view kCountsAsGiven = "{}; {} counts as given";
constexpr std::string_view kKeyStringsNeed = "the {}-key strings need {} bytes, the area holds {}";
constexpr std::string_view kEndsTheString = "\"{}\" ends the key string; \"{}\" is not stored";
constexpr std::string_view kStringEndsInBlanks = "the key string ends in blanks";
constexpr std::string_view kTakesButHas = "{} takes {}; this line has {}";
constexpr std::string_view kOneMoreNotStored =
    "only the first 60 characters are stored; 1 more is not";
constexpr std::string_view kMoreNotStored =
    "only the first 60 characters are stored; {} more are not";
constexpr std::string_view kValueEndsInBlanks = "the value ends in blanks";
constexpr std::string_view kHighBytes =
    "bytes above &7F are shown by the editor as one character each of its DOS code page "
    "(UTF-8 \"\xC3\xA9\" is two there)";

bool holdsHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

bool endsInBlank(std::string_view text) {
  return text.ends_with(' ') || text.ends_with('\t');
}

// The key number written from `keyword[at]` to the keyword's end: 1 to 9, or 10
// as "0" or "10".
std::optional<int> keyNumber(std::string_view keyword, std::size_t at) {
  if (at >= keyword.size() || !isDecimalDigit(keyword[at])) return std::nullopt;
  int number = keyword[at] - '0';
  std::size_t next = at + 1;
  if (number == 0) {
    number = kKeysPerArea;
  } else if (number == 1 && next < keyword.size() && keyword[next] == '0') {
    number = kKeysPerArea;
    ++next;
  }
  if (next != keyword.size()) return std::nullopt;
  return number;
}

// A key string translated from a raw value, and the part of the value from the
// caret pair that ended it early (empty when the whole value was used).
struct KeyString {
  std::string bytes;
  std::string_view cut;
};

// A raw value in caret notation: "^c" is the byte c AND 0x1F, and a NUL made so
// ends the string; a caret as the last character stands for itself.
KeyString translateCarets(std::string_view value) {
  KeyString key;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != kCaret || i + 1 == value.size()) {
      key.bytes += value[i];
      continue;
    }
    const char control = static_cast<char>(value[i + 1] & 0x1F);
    if (control == '\0') {
      key.cut = value.substr(i);
      break;
    }
    key.bytes += control;
    ++i;
  }
  return key;
}

std::string keyWarning(const KeyString& key) {
  if (key.cut.size() > 2)
    return fmt::format(kEndsTheString, key.cut.substr(0, 2), key.cut.substr(2));
  if (endsInBlank(key.bytes)) return std::string(kStringEndsInBlanks);
  if (holdsHighBytes(key.bytes)) return std::string(kHighBytes);
  return {};
}

}  // namespace

std::string keyName(std::string_view prefix, int number) {
  return std::string(prefix) + std::to_string(number);
}

std::string areaName(std::string_view prefix) {
  std::string name(prefix);
  name[0] = text::asciiUpper(name[0]);
  return name;
}

LineResult defineKey(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys) {
  const std::string_view prefix = row.name;
  KeyArea& area = keys.at(row.place());
  const std::optional<int> number = keyNumber(keyword, prefix.size());
  if (!keyword.starts_with(prefix) || !number) {
    return refused(
        fmt::format(kNotAKey, keyword, keyName(prefix, 1), keyName(prefix, kKeysPerArea)));
  }
  const std::string name = keyName(prefix, *number);
  if (*number > area.nextKey)
    return refused(fmt::format(kKeyExpected, name, keyName(prefix, area.nextKey)));
  if (*number < area.nextKey) return refused(fmt::format(kKeyGivenAlready, name));
  ++area.nextKey;  // from here on the key counts as given, even if its value is refused
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(fmt::format(kCountsAsGiven, missingValue(rest), name));
  const KeyString key = translateCarets(*value);
  for (const char byte : key.bytes + '\0') {
    if (area.fill < area.end()) {
      image.put(area.place, static_cast<std::uint8_t>(byte), area.fill - area.start());
    }
    ++area.fill;
  }
  // The bytes of the line past the stored ones are needed too, each as one; they
  // lie past the area's end whatever they are.
  if (key.cut.empty()) area.fill += unstored;
  if (area.fill > area.end()) {
    return {LineOutcome::overflow, fmt::format(kKeyStringsNeed, areaName(prefix),
                                               area.fill - area.start(), area.place.size)};
  }
  return accepted(keyWarning(key));
}

LineResult setKeyNames(const KeywordRow& row, std::string_view, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas&) {
  const Field& place = row.place();
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(missingValue(rest));
  if (value->size() < place.size) {
    return refused(fmt::format(kTakesButHas, row.name, row.takes, value->size()));
  }
  for (std::size_t i = 0; i < place.size; ++i) {
    image.put(place, static_cast<std::uint8_t>((*value)[i]), i);
  }
  if (const std::size_t more = value->size() + unstored - place.size; more > 0) {
    return accepted(more == 1 ? std::string(kOneMoreNotStored) : fmt::format(kMoreNotStored, more));
  }
  if (endsInBlank(*value)) return accepted(std::string(kValueEndsInBlanks));
  if (holdsHighBytes(value->substr(0, place.size))) return accepted(std::string(kHighBytes));
  return accepted();
}
