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
// Where a character may take two bytes.
constexpr std::string_view kTakesBytesButHas =
    "{} takes {} bytes after \"=\" in code page {}; this line has {} characters in {} bytes";
constexpr std::string_view kOneMoreCharacterNotStored =
    "only the first {} characters are stored; 1 more is not";
constexpr std::string_view kMoreCharactersNotStored =
    "only the first {} characters are stored; {} more are not";
constexpr std::string_view kCharacterLeftOut =
    "\"{}\" takes two bytes and only one is left: a blank stands in its place, and {} has {} "
    "characters in {} bytes";
constexpr std::string_view kCharactersInBytes = "{} has {} characters in {} bytes";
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

std::string keyWarning(const KeyString& key, const KeyText& text) {
  if (key.cut.size() > 2)
    return fmt::format(kEndsTheString, key.cut.substr(0, 2), key.cut.substr(2));
  if (endsInBlank(key.bytes)) return std::string(kStringEndsInBlanks);
  if (!text.codePage() && holdsHighBytes(key.bytes)) return std::string(kHighBytes);
  return {};
}

// The note of the key-name field `row` that is stored.
std::string keyNamesNote(const KeywordRow& row, const FieldText& names, std::string_view value,
                         std::size_t more, const KeyText& text) {
  const bool apart = text.countsBytesApart();
  if (!names.cutCharacter.empty()) {
    return fmt::format(kCharacterLeftOut, names.cutCharacter, row.name, names.characters,
                       names.bytes.size());
  }
  if (more > 0) {
    if (apart && more == 1) return fmt::format(kOneMoreCharacterNotStored, names.characters);
    if (apart) return fmt::format(kMoreCharactersNotStored, names.characters, more);
    return more == 1 ? std::string(kOneMoreNotStored) : fmt::format(kMoreNotStored, more);
  }
  if (endsInBlank(value)) return std::string(kValueEndsInBlanks);
  if (!text.codePage() && holdsHighBytes(names.bytes)) return std::string(kHighBytes);
  // Where a character may take two bytes, the editor's bar shows fewer than 60.
  if (apart && names.characters != names.bytes.size()) {
    return fmt::format(kCharactersInBytes, row.name, names.characters, names.bytes.size());
  }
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
  const KeyString key = keys.text.keyString(*value);
  if (!key.refusal.empty()) return refused(fmt::format(kCountsAsGiven, key.refusal, name));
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
  return accepted(keyWarning(key, keys.text));
}

LineResult setKeyNames(const KeywordRow& row, std::string_view, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas& keys) {
  const Field& place = row.place();
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(missingValue(rest));
  const FieldText names = keys.text.fieldText(*value, place.size);
  if (!names.refusal.empty()) return refused(names.refusal);
  if (names.bytes.size() < place.size) {
    if (keys.text.countsBytesApart()) {
      return refused(fmt::format(kTakesBytesButHas, row.name, place.size,
                                 keys.text.codePage()->page().number, names.characters,
                                 names.bytes.size()));
    }
    return refused(fmt::format(kTakesButHas, row.name, row.takes, names.characters));
  }
  for (std::size_t i = 0; i < place.size; ++i) {
    image.put(place, static_cast<std::uint8_t>(names.bytes[i]), i);
  }
  return accepted(keyNamesNote(row, names, *value, names.charactersLeft + unstored, keys.text));
}
