// Hexadecimal digits: the one spelling of the sixteen digits, and what each is
// worth. The program writes them upper case, as the data file and the original's
// messages do.
#pragma once

#include <optional>
#include <string_view>

namespace text {

inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The upper-case digit of the low four bits of `value`.
constexpr char hexDigit(unsigned value) {
  return kHexDigits[value & 0xF];
}

// 0 to 15 for the characters 0 to 9, A to F and a to f; nothing for any other.
constexpr std::optional<unsigned> hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace text
