// A colour byte read as a PC text attribute: the foreground colour in the low
// four bits, the background colour in the next three, and the top bit, which
// makes the text blink (or, where the display is set so, the background bright).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The sixteen colours of the low four bits, 0 to 15.
std::string_view colourName(unsigned colour);

// The attribute in words: "bright white on blue", with ", blinking" for the top bit.
std::string attributeName(std::uint8_t attribute);
