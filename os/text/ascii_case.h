// ASCII case folding: only the letters A to Z and a to z change case. Every other
// byte, those of a DOS code page or of UTF-8 too, is left as it is, whatever the
// locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace text {

constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
constexpr bool equalButForAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace text
