// The reverse of the setting lines, for --show: the lines of a data file that set
// every setting to the value an edit image holds.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "customizer/edit_image.h"
#include "customizer/shown_values.h"

// The lines of every row of the keyword table, in its order: one line for each
// setting, and the key lines up to the last key that holds a string, empty keys
// before it as "fN =". Key strings are written in caret notation where a byte needs it. A
// value that no line can give is a comment saying what the image holds and why;
// a key string that cannot be written is such a comment followed by the key's
// line with an empty value, so that the keys after it keep their numbers.
std::vector<ShownLine> showSettings(const EditImage& image);

// The lines that --show gives for `keyword` alone: a setting's, or one key's
// (showKey, "f0" naming key 10 as "f10"). Nothing when it is no keyword of the
// table.
std::optional<std::vector<ShownLine>> showSetting(const EditImage& image, std::string_view keyword);
