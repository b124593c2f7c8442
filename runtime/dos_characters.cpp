/*
 * Tells control bytes apart and gives each its UTF-8 picture, from a table below 0x20 and a lone
 * constant for 0x7F.
 */
#include "runtime/dos_characters.h"

#include <array>

namespace {

// Bytes 0x00 to 0x1F; 0x00 showed as a blank.
constexpr std::array<std::string_view, 0x20> kLowCharacters = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
constexpr std::string_view kDelete = "⌂";

}  // namespace

bool isControlByte(std::uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

std::string_view dosCharacterUtf8(std::uint8_t byte) {
  // Every byte past the table gives kDelete, so 0x41 would as well as 0x7F.
  return byte < kLowCharacters.size() ? kLowCharacters[byte] : kDelete;
}
