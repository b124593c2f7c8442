#include "customizer/text_attribute.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 16> kColours = {
    "black",      "blue",           "green",     "cyan",        "red",          "magenta",
    "brown",      "light grey",     "dark grey", "bright blue", "bright green", "bright cyan",
    "bright red", "bright magenta", "yellow",    "bright white"};
constexpr std::string_view kOn = " on ";
constexpr std::string_view kBlinking = ", blinking";
constexpr unsigned kBlinkBit = 0x80;

}  // namespace

std::string_view colourName(unsigned colour) {
  return kColours[colour & 0xF];
}

std::string attributeName(std::uint8_t attribute) {
  std::string name(colourName(attribute & 0xF));
  name += kOn;
  name += colourName((attribute >> 4) & 0x7);
  if ((attribute & kBlinkBit) != 0) name += kBlinking;
  return name;
}
