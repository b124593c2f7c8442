// Key strings: the key-name field and the strings of the function keys f1 to f10
// and the Sf keys sf1 to sf10, as setting lines give them.
//
// Key strings are packed into their areas (see key_areas.h). Keys must come in
// order, each once, and a string that does not fit is an overflow: its bytes past
// the area are dropped, and the fill position stays past the end, so every later
// string of that area overflows too. Each run rebuilds both areas from their
// starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/keyword_row.h"
#include "customizer/setting_values.h"

// The keyword of key `number` of the area whose keywords start with `prefix`.
std::string keyName(std::string_view prefix, int number);
// The area's name as the messages write it: the prefix with a capital, "F" or "Sf".
std::string areaName(std::string_view prefix);

// The key-name field: the first 60 characters after the "=", blanks included,
// replace the row's place; a value of fewer characters is refused. With a code
// page of characters of two bytes it is the first 60 bytes, without half a
// character.
LineResult setKeyNames(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas& keys);

// A keyword of the row's name and a key number: the string of that key, packed
// into the area at the row's place. Any other keyword is refused.
LineResult defineKey(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys);
