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
#include <string_view>

#include "customizer/edit_image.h"
#include "customizer/setting_values.h"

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
};

// fkname: the first 60 characters after the "=", blanks included, replace the
// key-name field; a value of fewer characters is refused.
LineResult setKeyNames(EditImage& image, std::string_view keyword, std::string_view rest);

// A keyword "f" and a key number: the F key's string.
LineResult defineFKey(EditImage& image, KeyAreas& keys, std::string_view keyword,
                      std::string_view rest);

// A keyword "sf" and a key number: the Sf key's string.
LineResult defineSfKey(EditImage& image, KeyAreas& keys, std::string_view keyword,
                       std::string_view rest);

// Zeroes each area from its fill position to its end, so that the keys no line
// defined are empty and no string of the file before remains.
void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys);
