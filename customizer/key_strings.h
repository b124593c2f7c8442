// Key strings: the key-name field and the strings of the function keys f1 to f10
// and the Sf keys sf1 to sf10, as setting lines give them.
//
// Key strings are packed into their areas (see key_areas.h). Read in order, keys
// must come in order, each once, and a string that does not fit is an overflow:
// its bytes past the area are dropped, and the fill position stays past the end,
// so every later string of that area overflows too; each run rebuilds both areas
// from their starts. Read by key, keys may come in any order, each once, and the
// areas are packed when every line is read (packGivenKeys).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "customizer/edit_image.h"
#include "customizer/key_areas.h"
#include "customizer/keyword_row.h"
#include "customizer/setting_values.h"

// "^" and a character give the character's control code in a key string.
inline constexpr char kCaret = '^';

// The keyword of key `number` of the area whose keywords start with `prefix`.
std::string keyName(std::string_view prefix, int number);
// The area's name as the messages write it: the prefix with a capital, "F" or "Sf".
std::string areaName(std::string_view prefix);

// The number of the key that `keyword` names among the keys of `row`, if it is
// one of them: "f1" to "f9", and "f10" or "f0" for key 10.
std::optional<int> keyNumberOf(const KeywordRow& row, std::string_view keyword);

// The key-name field: the first 60 characters after the "=", blanks included,
// replace the row's place; a value of fewer characters is refused.
LineResult setKeyNames(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas& keys);

// A keyword of the row's name and a key number: the string of that key, packed
// into the area at the row's place. Any other keyword is refused.
LineResult defineKey(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys);

// By key: packs the area at the row's place, if a line named a key of it, from
// key 1, each key's string the one a line gave or else the one the area holds,
// and moves its fill position past the last of them. Where they do not fit, the lines of the keys
// from the first one that does not fit on become overflows in `results`, or the
// last of the area's key lines when that key is one no line gives. An area that
// is not strings followed by zeros is left as it is, since its lines are refused.
void packGivenKeys(const KeywordRow& row, EditImage& image, KeyAreas& keys,
                   std::vector<LineResult>& results);
