// The UTF-8 rules of how long a sequence is, by its lead byte.
#pragma once

#include <cstddef>

namespace text {

// The number of bytes of a UTF-8 sequence that starts with `lead`: 2 to 4 for a
// lead byte (0xC2 to 0xF4; 0xC0 and 0xC1 lead only overlong forms, 0xF5 on only
// code points past U+10FFFF), 1 for any other byte.
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// True for the bytes 0x80 to 0xBF, which continue a UTF-8 sequence.
constexpr bool isUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace text
