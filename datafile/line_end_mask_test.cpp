#include "datafile/line_end_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using Window = std::array<std::uint8_t, kMaskedBytes>;

std::uint64_t byteByByte(const Window& bytes) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\0') mask |= std::uint64_t{1} << i;
  }
  return mask;
}

// Windows of bytes near the line ends and of every other kind, each found alike
// the two ways and byte by byte.
TEST(LineEndMask, FindsEveryCrLfAndNulAndNothingElse) {
  std::mt19937 random(12);
  const std::uint8_t nearEnds[] = {0x00, 0x01, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                   0x7F, 0x80, 0x8A, 0x8D, 0xFF, 'x',  ';',  ' '};
  std::uniform_int_distribution<int> anyByte(0, 255), pick(0, std::size(nearEnds) - 1);
  for (int round = 0; round < 20000; ++round) {
    Window window;
    for (std::uint8_t& byte : window)
      byte = round % 2 ? static_cast<std::uint8_t>(anyByte(random)) : nearEnds[pick(random)];
    ASSERT_EQ(portableLineEndMask(window.data()), byteByByte(window));
    ASSERT_EQ(lineEndMask(window.data()), byteByByte(window));
  }
}

}  // namespace
