// Text filled into lines of a terminal's width, as the help prints it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `lead` and then the words of `words` (separated by blanks), in lines of at most
// `width` characters, each line after the first starting with `indent`; ended
// by a line end. A word longer than a line stands alone on its line.
std::string filledText(std::string_view lead, std::string_view words, std::size_t width,
                       std::string_view indent);
