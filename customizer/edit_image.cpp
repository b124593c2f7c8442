/*
 * Writes and reads image bytes at the places a Field or offset names, with words stored low byte
 * first.
 */
#include "customizer/edit_image.h"

#include <cassert>

void EditImage::put(const Field& place, std::uint8_t value, std::size_t index) {
  assert(index < place.size);
  bytes[place.offset + index] = value;
}

void EditImage::putWord(const Field& place, std::uint16_t value) {
  assert(place.size == 2);
  put(place, static_cast<std::uint8_t>(value & 0xFF), 0);
  put(place, static_cast<std::uint8_t>(value >> 8), 1);
}

std::uint16_t EditImage::word(std::uint16_t offset) const {
  // Bytes 0x02, 0x05 give 0x0502; offset + 1 must lie within the image.
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
