// Key strings: the key-name field and the strings of the function keys f1 to f10
// and the Sf keys sf1 to sf10.
//
// Key strings are packed one after another, each ended by NUL, into their area.
// Keys must come in order, each once, and a string that does not fit is an
// overflow: its bytes past the area are dropped, and the fill position stays past
// the end, so every later string of that area overflows too. Each run rebuilds
// both areas from their starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "customizer/edit_image.h"
#include "customizer/keyword_table.h"
#include "customizer/setting_values.h"

// The keys of an area: 1 to 10.
inline constexpr int kKeysPerArea = 10;
// "^" and a character give the character's control code in a key string.
inline constexpr char kCaret = '^';

// One of the two areas into which key strings are packed, and how far it is filled.
struct KeyArea {
  explicit KeyArea(const Field& area) : place(area), fill(area.offset) {}

  std::uint16_t start() const { return place.offset; }
  std::uint16_t end() const { return place.end(); }  // the first byte past the area
  std::size_t freeBytes() const { return fill < end() ? end() - fill : 0; }

  Field place;
  // Just past the last string stored; may pass end() once a string did not fit.
  std::size_t fill;
  int nextKey = 1;  // the number of the key that must be defined next
};

// The state of both areas while a run's setting lines are interpreted.
struct KeyAreas {
  KeyArea fKeys{field::fKeys};
  KeyArea sfKeys{field::sfKeys};

  // The area at `place`, one of the two.
  KeyArea& at(const Field& place) { return place.offset == fKeys.place.offset ? fKeys : sfKeys; }
  const KeyArea& at(const Field& place) const {
    return place.offset == fKeys.place.offset ? fKeys : sfKeys;
  }
};

// The keyword of key `number` of the area whose keywords start with `prefix`.
std::string keyName(std::string_view prefix, int number);
// The area's name as the messages write it: the prefix with a capital, "F" or "Sf".
std::string areaName(std::string_view prefix);

// The key-name field: the first 60 characters after the "=", blanks included,
// replace the row's place; a value of fewer characters is refused.
LineResult setKeyNames(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas& keys);

// A keyword of the row's name and a key number: the string of that key, packed
// into the area at the row's place. Any other keyword is refused.
LineResult defineKey(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys);

// Zeroes each area from its fill position to its end, so that the keys no line
// defined are empty and no string of the file before remains.
void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys);
