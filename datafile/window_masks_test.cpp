/*
 * Random windows of 64 bytes go through the mask finder of each scan this machine offers, and the
 * five masks must equal those of a plain loop over the bytes. The parameterized test runs once per
 * scan that has a mask function. No state passes between windows except the random generator's.
 */
#include "datafile/window_masks.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "datafile/line_scan.h"

namespace {

using Window = std::array<std::uint8_t, kMaskedBytes>;

WindowMasks byteByByte(const Window& bytes) {
  WindowMasks masks{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The one must be 64 bits wide before the shift, as i reaches 63.
    const std::uint64_t bit = std::uint64_t{1} << i;
    const std::uint8_t b = bytes[i];
    if (b == '\r' || b == '\n' || b == '\0') masks.ends |= bit;
    if (b == '\r') masks.crs |= bit;
    if (b == '\n') masks.lfs |= bit;
    if (b == ' ' || b == '\t') masks.blanks |= bit;
    if (b == ';') masks.semicolons |= bit;
  }
  return masks;
}

void expectSame(const WindowMasks& found, const WindowMasks& expected) {
  EXPECT_EQ(found.ends, expected.ends);
  EXPECT_EQ(found.crs, expected.crs);
  EXPECT_EQ(found.lfs, expected.lfs);
  EXPECT_EQ(found.blanks, expected.blanks);
  EXPECT_EQ(found.semicolons, expected.semicolons);
}

class WindowMasksOfEachScan : public testing::TestWithParam<LineScan> {};

// Windows of bytes near the ones looked for and of every other kind, each found
// alike by the scan and byte by byte.
TEST_P(WindowMasksOfEachScan, FindEveryByteLookedForAndNothingElse) {
  std::mt19937 random(12);
  // Some are a wanted byte with its high bit set: 0x3B | 0x80 is 0xBB, which must not count as
  // ";".
  const std::uint8_t nearOnes[] = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                   0x1F, 0x20, 0x21, 0x3A, 0x3B, 0x3C, 0x7F, 0x80, 0x89,
                                   0x8A, 0x8D, 0xA0, 0xBB, 0xFF, 'x',  0x1A, 0xEF};
  // Both bounds are inclusive, hence the size less 1.
  std::uniform_int_distribution<int> anyByte(0, 255), pick(0, std::size(nearOnes) - 1);
  for (int round = 0; round < 20000; ++round) {
    Window window;
    // Even rounds draw only from nearOnes, so matches crowd together; odd rounds draw from all 256
    // values.
    for (std::uint8_t& byte : window)
      byte = round % 2 ? static_cast<std::uint8_t>(anyByte(random)) : nearOnes[pick(random)];
    expectSame(GetParam().masks(window.data()), byteByByte(window));
    // EXPECT_EQ lets the test run on, so this ends it at the first window that differs.
    if (testing::Test::HasFailure()) return;
  }
}

// The scans that find masks.
std::vector<LineScan> scansWithMasks() {
  std::vector<LineScan> scans;
  for (const LineScan& scan : lineScansOfThisMachine()) {
    // The test calls masks unchecked, so a null one must not get in.
    if (scan.masks != nullptr) scans.push_back(scan);
  }
  return scans;
}

INSTANTIATE_TEST_SUITE_P(Scans, WindowMasksOfEachScan, testing::ValuesIn(scansWithMasks()),
                         [](const testing::TestParamInfo<LineScan>& info) {
                           // The name becomes part of the test's name, so it must be unique among
                           // the scans.
                           return std::string(info.param.name);
                         });

}  // namespace
