#include "customizer/key_strings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "customizer/setting_values.h"
#include "text/ascii_case.h"

namespace {

// The notes on lines, for --check.
constexpr std::string_view kTheKeysAre = "; the keys are ";
constexpr std::string_view kTo = " to ";
constexpr std::string_view kWhere = " where ";
constexpr std::string_view kIsExpected = " is expected";
constexpr std::string_view kGivenAlready = " is given already";
constexpr std::string_view kCountsAsGiven = " counts as given";
constexpr std::string_view kThe = "the ";
constexpr std::string_view kStringsNeed = "-key strings need ";
constexpr std::string_view kAreaHolds = " bytes, the area holds ";
constexpr std::string_view kEndsTheString = " ends the key string; ";
constexpr std::string_view kNotStored = " is not stored";
constexpr std::string_view kStringEndsInBlanks = "the key string ends in blanks";
constexpr std::string_view kOnlyFirst60 = "only the first 60 characters are stored; ";
constexpr std::string_view kMoreAreNot = " more are not";
constexpr std::string_view kOneMoreIsNot = " more is not";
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
  if (key.cut.size() > 2) {
    return joined(
        {quoted(key.cut.substr(0, 2)), kEndsTheString, quoted(key.cut.substr(2)), kNotStored});
  }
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
    return refused(joined({kUnknownKeyword, quoted(keyword), kTheKeysAre, keyName(prefix, 1), kTo,
                           keyName(prefix, kKeysPerArea)}));
  }
  const std::string name = keyName(prefix, *number);
  if (*number > area.nextKey)
    return refused(joined({name, kWhere, keyName(prefix, area.nextKey), kIsExpected}));
  if (*number < area.nextKey) return refused(joined({name, kGivenAlready}));
  ++area.nextKey;  // from here on the key counts as given, even if its value is refused
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(joined({missingValue(rest), "; ", name, kCountsAsGiven}));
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
    return {LineOutcome::overflow,
            joined({kThe, areaName(prefix), kStringsNeed, std::to_string(area.fill - area.start()),
                    kAreaHolds, std::to_string(area.place.size)})};
  }
  return accepted(keyWarning(key));
}

LineResult setKeyNames(const KeywordRow& row, std::string_view, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas&) {
  const Field& place = row.place();
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(missingValue(rest));
  if (value->size() < place.size) {
    return refused(joined({row.name, row.takes, std::to_string(value->size())}));
  }
  for (std::size_t i = 0; i < place.size; ++i) {
    image.put(place, static_cast<std::uint8_t>((*value)[i]), i);
  }
  if (const std::size_t more = value->size() + unstored - place.size; more > 0) {
    return accepted(
        joined({kOnlyFirst60, std::to_string(more), more == 1 ? kOneMoreIsNot : kMoreAreNot}));
  }
  if (endsInBlank(*value)) return accepted(std::string(kValueEndsInBlanks));
  if (holdsHighBytes(value->substr(0, place.size))) return accepted(std::string(kHighBytes));
  return accepted();
}

void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys) {
  for (const KeyArea* area : {&keys.fKeys, &keys.sfKeys}) {
    for (std::size_t at = area->fill; at < area->end(); ++at)
      image.put(area->place, 0, at - area->start());
  }
}
