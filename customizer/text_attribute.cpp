/*
 * Cuts a colour byte into two indexes into one table of names, and lets the top bit choose between
 * two formats.
 */
#include "customizer/text_attribute.h"

#include <fmt/format.h>

#include <array>

namespace {

// The order is the meaning: the index is the colour number, so 1 is blue and 9 bright blue.
constexpr std::array<std::string_view, 16> kColours = {
    "black",      "blue",           "green",     "cyan",        "red",          "magenta",
    "brown",      "light grey",     "dark grey", "bright blue", "bright green", "bright cyan",
    "bright red", "bright magenta", "yellow",    "bright white"};
constexpr std::string_view kAttribute = "{} on {}";
constexpr std::string_view kBlinkingAttribute = "{} on {}, blinking";
constexpr unsigned kBlinkBit = 0x80;

}  // namespace

std::string_view colourName(unsigned colour) {
  return kColours[colour & 0xF];
}

std::string attributeName(std::uint8_t attribute) {
  const std::string_view foreground = colourName(attribute & 0xF);
  // Three bits reach only the first eight names. &9F gives foreground 15 and background 1: "bright
  // white on blue, blinking".
  const std::string_view background = colourName((attribute >> 4) & 0x7);
  if ((attribute & kBlinkBit) != 0) return fmt::format(kBlinkingAttribute, foreground, background);
  return fmt::format(kAttribute, foreground, background);
}
