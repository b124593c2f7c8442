/*
 * Turns key lines into bytes of the edit image and a result with a note for each line. In order,
 * defineKey writes a string at the area's fill position as soon as its line is read; by key, it
 * hands the line to giveKey, which records the string, and packGivenKeys rewrites the area once
 * all lines are in. The fill position, the next key expected and the strings given are kept in
 * KeyAreas between calls. The key-name field has a fixed place and is written by setKeyNames,
 * independent of the areas.
 */
#include "customizer/key_strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "customizer/setting_values.h"
#include "os/text/ascii_case.h"

namespace {

// The notes on lines, for --check.
constexpr std::string_view kNotAKey = "unknown keyword \"{}\"; the keys are {} to {}";
constexpr std::string_view kKeyExpected = "{} where {} is expected";
constexpr std::string_view kKeyGivenAlready = "{} is given already";
// After the reason why a key line has no value.
constexpr std::string_view kCountsAsGiven = "{}; {} counts as given";
constexpr std::string_view kAreaNotStrings =
    "the {}-key area of the edit file is not strings followed by zeros, so its keys cannot be "
    "changed one by one; --clear-keys empties it";
// The bytes needed include the NULs: a string of 79 characters and an empty one need 81.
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
// Here the number of characters stored varies, since one that takes two bytes leaves room for
// fewer: 58 single bytes and one pair fill 60 bytes with 59 characters.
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

// The cast matters where char is signed: a byte such as &8E would be negative there and never
// compare above 0x7F.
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
  // "f0" gives 10 at once, so "f01" still has a character left and is refused below. "f10" takes
  // its "0" here, while "f11" stops after the first 1 and is refused for the same reason.
  if (number == 0) {
    number = kKeysPerArea;
  } else if (number == 1 && next < keyword.size() && keyword[next] == '0') {
    number = kKeysPerArea;
    ++next;
  }
  if (next != keyword.size()) return std::nullopt;
  return number;
}

// The size of the whole string of a key: the stored bytes, and the bytes of the
// line past the stored ones unless a caret pair ended the string before them.
std::size_t wholeSize(const KeyString& key, std::size_t unstored) {
  // With 10 bytes stored and 5 unstored the size is 15; after a caret pair that ended the string
  // it stays 10, as the rest of the line is no part of the key.
  return key.bytes.size() + (key.cut.empty() ? unstored : 0);
}

std::string keyWarning(const KeyString& key, const KeyText& text) {
  // `cut` starts with the caret pair that ended the string, so the note is due only if text
  // follows the pair: "ab^ cd" loses "cd", but "ab^ " loses nothing. A line gets one note at most,
  // and lost text comes first.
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
  // The notes are tried from the greatest loss to the least, and the first that applies is
  // returned. A character replaced by a blank therefore hides the count of those left over.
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

// By key: the line gives the string of its key, which packGivenKeys places.
LineResult giveKey(const KeywordRow& row, int number, std::string_view rest, std::size_t unstored,
                   const EditImage& image, KeyAreas& keys) {
  KeyArea& area = keys.at(row.place());
  // Changing one key means repacking the strings around it, which needs an area that can be split
  // into strings. This comes before the line's value is looked at, so such an area refuses each of
  // its key lines with the same note.
  if (!isWellFormed(image, row.place()))
    return refused(fmt::format(kAreaNotStrings, areaName(row.name)));
  std::optional<GivenKey>& given = area.given[static_cast<std::size_t>(number - 1)];
  if (given) return refused(fmt::format(kKeyGivenAlready, keyName(row.name, number)));
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(missingValue(rest));
  const KeyString key = keys.text.keyString(*value);
  if (!key.refusal.empty()) return refused(key.refusal);
  // The key is marked as given only now, so a line refused above leaves it open for a later line.
  // In order it is the other way round: there a refused value uses up the key. Whether the string
  // fits is not known until packArea has all of them.
  given = GivenKey{key.bytes, wholeSize(key, unstored), keys.line};
  return accepted(keyWarning(key, keys.text));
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

std::optional<int> keyNumberOf(const KeywordRow& row, std::string_view keyword) {
  // A matching prefix is not enough: "fkname" also starts with "f", but "k" is no digit, so it
  // names no key.
  if (!keyword.starts_with(row.name)) return std::nullopt;
  return keyNumber(keyword, row.name.size());
}

LineResult defineKey(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys) {
  const std::string_view prefix = row.name;
  KeyArea& area = keys.at(row.place());
  const std::optional<int> number = keyNumberOf(row, keyword);
  if (!number) {
    return refused(
        fmt::format(kNotAKey, keyword, keyName(prefix, 1), keyName(prefix, kKeysPerArea)));
  }
  if (keys.lines == KeyLines::byKey) return giveKey(row, *number, rest, unstored, image, keys);
  const std::string name = keyName(prefix, *number);
  // A key that comes too early leaves nextKey alone: after "f2" is refused for coming first, "f1"
  // is still accepted.
  if (*number > area.nextKey)
    return refused(fmt::format(kKeyExpected, name, keyName(prefix, area.nextKey)));
  if (*number < area.nextKey) return refused(fmt::format(kKeyGivenAlready, name));
  ++area.nextKey;  // from here on the key counts as given, even if its value is refused
  const std::optional<std::string_view> value = rawValue(rest);
  if (!value) return refused(fmt::format(kCountsAsGiven, missingValue(rest), name));
  const KeyString key = keys.text.keyString(*value);
  if (!key.refusal.empty()) return refused(fmt::format(kCountsAsGiven, key.refusal, name));
  // The NUL is appended so that it passes the same bounds check as the text. Bytes past the end
  // are dropped but still counted, which keeps the fill position past the end for the lines that
  // follow and gives the message its total.
  for (const char byte : key.bytes + '\0') {
    if (area.fill < area.end()) {
      image.put(area.place, static_cast<std::uint8_t>(byte), area.fill - area.start());
    }
    ++area.fill;
  }
  // The bytes of the line past the stored ones are needed too, each as one; they
  // lie past the area's end whatever they are.
  if (key.cut.empty()) area.fill += unstored;
  // A fill position equal to the end is a full area, not an overflow: the final NUL then lies in
  // the area's last byte.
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
  // All refusals come before the first write, so a refused line leaves the old names whole. The
  // length is measured in bytes of the code page: with two-byte characters, 52 characters may be
  // 54 bytes and still fall short of 60.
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
  // What is left over is the sum of the characters that did not fit the field and the part of the
  // line that was never stored.
  return accepted(keyNamesNote(row, names, *value, names.charactersLeft + unstored, keys.text));
}

namespace {

// Packs `area` from the strings given and those `held` (see packGivenKeys).
void packArea(EditImage& image, KeyArea& area, std::string_view prefix,
              const std::vector<std::string>& held, std::vector<LineResult>& results) {
  // Empty keys after the last one packed need no NUL of their own, since the zeros of the free
  // space read back as empty strings; counting them would make the area seem fuller. With held
  // strings "a", "", "c" and nothing given, three keys are packed.
  std::size_t last = 0;  // the keys packed: up to the last given or nonempty one
  for (std::size_t i = 0; i < area.given.size(); ++i) {
    if (area.given[i] || (i < held.size() && !held[i].empty())) last = i + 1;
  }
  std::optional<std::size_t> firstUnfit;
  // The area is overwritten from its start while `held` is being read, which works because `held`
  // has its own copies. Old bytes past the new fill position are not cleared here; finishKeyAreas
  // zeroes them, so it must run afterwards.
  area.fill = area.start();
  for (std::size_t i = 0; i < last; ++i) {
    const std::optional<GivenKey>& given = area.given[i];
    const std::string bytes = given ? given->bytes : i < held.size() ? held[i] : std::string();
    const std::size_t size = given ? given->size : bytes.size();
    // The loop runs to `size` inclusive to write the NUL. Where the line was longer than its
    // stored bytes, zeros stand in for the rest, and the size still counts.
    for (std::size_t at = 0; at <= size; ++at) {
      const char byte = at < bytes.size() ? bytes[at] : '\0';
      if (area.fill + at < area.end())
        image.put(area.place, static_cast<std::uint8_t>(byte), area.fill + at - area.start());
    }
    area.fill += size + 1;
    // The fill position only grows, so once one key does not fit, no later one does either.
    if (!firstUnfit && area.fill > area.end()) firstUnfit = i;
  }
  if (!firstUnfit) return;
  const LineResult over{
      LineOutcome::overflow,
      fmt::format(kKeyStringsNeed, areaName(prefix), area.fill - area.start(), area.place.size)};
  std::optional<std::size_t> lastLine;
  bool givenUnfit = false;
  for (std::size_t i = 0; i < area.given.size(); ++i) {
    if (!area.given[i]) continue;
    // Lines may name keys in any order, so the last line is the one with the highest index, not
    // the one of the highest key.
    lastLine = std::max(lastLine.value_or(0), area.given[i]->line);
    if (i >= *firstUnfit) {
      results[area.given[i]->line] = over;
      givenUnfit = true;
    }
  }
  // This is the case where a longer f1 still fits but pushes a held f5 over the end: no given key
  // is at fault by position, so the last line takes the overflow.
  if (!givenUnfit && lastLine) results[*lastLine] = over;
}

}  // namespace

void packGivenKeys(const KeywordRow& row, EditImage& image, KeyAreas& keys,
                   std::vector<LineResult>& results) {
  KeyArea& area = keys.at(row.place());
  // By key, nextKey stays 1, so namesNoKey depends on the strings given alone. Packing anyway
  // would rewrite an area that no line asked to change.
  if (namesNoKey(area) || !isWellFormed(image, row.place())) return;
  packArea(image, area, row.name, readKeyArea(image, row.place()).keys, results);
}
