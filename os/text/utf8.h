// The UTF-8 rules: how long a sequence is, by its lead byte, and whether it is
// well-formed.
#pragma once

#include <cstddef>
#include <string_view>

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

// The length of the well-formed UTF-8 sequence at text[at] (a byte of 0x80 or
// more), or 0 when none starts there: no overlong form, no surrogate, nothing
// past U+10FFFF.
constexpr std::size_t wellFormedUtf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 1) return 0;
  // The second byte's range: narrower where the lead allows overlong forms,
  // surrogates or code points past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!isUtf8Continuation(byte(i))) return 0;
  }
  return length;
}

// Where the first byte of `text` that belongs to no well-formed UTF-8 character
// stands; text.size() when every byte belongs to one.
constexpr std::size_t firstNonUtf8Byte(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (const std::size_t length = wellFormedUtf8Length(text, at); length > 0) {
      at += length;
    } else {
      break;
    }
  }
  return at;
}

}  // namespace text
