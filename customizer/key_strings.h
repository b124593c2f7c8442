// Key strings: the key-name field and the strings of the function keys f1 to f10
// and the Sf keys sf1 to sf10.
//
// Key strings are packed one after another, each ended by NUL, into their area.
// Keys must come in order, each once, and a string that does not fit is an
// overflow: its bytes past the area are dropped, and the fill position stays past
// the end, so every later string of that area overflows too.
#pragma once

#include <string_view>

#include "customizer/edit_image.h"
#include "customizer/settings.h"

// fkname: the first 60 characters after the "=", blanks included, replace the
// key-name field; a value of fewer characters is refused.
LineOutcome setKeyNames(EditImage& image, std::string_view rest);

// A keyword "f" and a key number: the F key's string.
LineOutcome defineFKey(EditImage& image, std::string_view keyword, std::string_view rest);

// A keyword "sf" and a key number: the Sf key's string.
LineOutcome defineSfKey(EditImage& image, std::string_view keyword, std::string_view rest);
