#include "datafile/line_scan.h"

#include <bit>
#include <vector>

namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

// The bits below `count`, 0 to 64 of them.
constexpr std::uint64_t below(std::size_t count) {
  return count >= 64 ? kAll : (std::uint64_t{1} << count) - 1;
}

// The scan with masks from `masksOf`, inlined into the functions built for each
// machine below.
template <WindowMasks (*masksOf)(const std::uint8_t*)>
inline ScanStop scanWith(const std::uint8_t* block, std::size_t from, std::size_t length,
                         ScanPlace& place) {
  std::size_t window = from - from % kMaskedBytes;
  // What `place` says holds at the first byte scanned, as that byte's bit.
  const std::uint64_t first = std::uint64_t{1} << (from - window);
  std::uint64_t valid = kAll << (from - window);
  std::uint64_t beforeFirstCharacter = place.beforeFirstCharacter ? first : 0;
  std::uint64_t afterCr = place.afterCr ? first : 0;
  std::uint64_t lineStarts = place.lineHasBytes ? 0 : first;
  std::uint64_t linesEnded = 0;
  for (;; window += kMaskedBytes) {
    const std::size_t left = length - window;
    if (left < kMaskedBytes) valid &= below(left);
    const WindowMasks masks = masksOf(block + window);
    const std::uint64_t ends = masks.ends & valid;
    const std::uint64_t crs = masks.crs & valid;
    const std::uint64_t lfs = masks.lfs & valid;
    const std::uint64_t blanks = masks.blanks & valid;
    const std::uint64_t lineEnds = (crs | lfs) & ~(lfs & ((crs << 1) | afterCr));
    // A line's first character is the byte after its start or after the run of
    // blanks that its start begins: adding the start to the run carries past it.
    const std::uint64_t starts = (ends << 1) | beforeFirstCharacter;
    std::uint64_t pastBlanks;
    const bool runGoesOn = __builtin_add_overflow(blanks, starts & blanks, &pastBlanks);
    const std::uint64_t firstCharacters = (pastBlanks | starts) & ~blanks;
    const std::uint64_t settingLines = firstCharacters & ~(ends | masks.semicolons) & valid;
    const std::uint64_t stops = settingLines | (ends & ~(crs | lfs));
    lineStarts |= (crs | lfs) << 1;
    if (stops != 0) {
      const int at = std::countr_zero(stops);
      return {(settingLines >> at & 1) ? ScanStop::settingLine : ScanStop::nul,
              window + static_cast<std::size_t>(at),
              linesEnded + static_cast<std::uint64_t>(std::popcount(lineEnds & below(at))),
              (lineStarts >> at & 1) == 0};
    }
    linesEnded += static_cast<std::uint64_t>(std::popcount(lineEnds));
    if (left <= kMaskedBytes) {
      place.beforeFirstCharacter = left == kMaskedBytes ? runGoesOn || (ends >> 63) != 0
                                                        : (firstCharacters >> left & 1) != 0;
      place.afterCr = (crs >> (left - 1) & 1) != 0;
      place.lineHasBytes = ((crs | lfs) >> (left - 1) & 1) == 0;
      return {ScanStop::blockEnd, length, linesEnded, place.lineHasBytes};
    }
    beforeFirstCharacter = runGoesOn || (ends >> 63) != 0 ? 1 : 0;
    afterCr = crs >> 63;
    lineStarts = (crs | lfs) >> 63;
    valid = kAll;
  }
}

template <WindowMasks (*masksOf)(const std::uint8_t*)>
inline std::size_t lineEndWith(const std::uint8_t* block, std::size_t from) {
  std::size_t window = from - from % kMaskedBytes;
  std::uint64_t ends = masksOf(block + window).ends & (kAll << (from - window));
  while (ends == 0) {
    window += kMaskedBytes;
    ends = masksOf(block + window).ends;
  }
  return window + static_cast<std::size_t>(std::countr_zero(ends));
}

// Each scan's functions are flattened, so that the masks are found inline, in
// code built for the machine the scan is for.
[[gnu::flatten]] ScanStop portableScan(const std::uint8_t* block, std::size_t from,
                                       std::size_t length, ScanPlace& place) {
  return scanWith<portableWindowMasks>(block, from, length, place);
}
[[gnu::flatten]] std::size_t portableLineEnd(const std::uint8_t* block, std::size_t from) {
  return lineEndWith<portableWindowMasks>(block, from);
}

#if defined(__x86_64__)
[[gnu::flatten]] ScanStop sse2Scan(const std::uint8_t* block, std::size_t from, std::size_t length,
                                   ScanPlace& place) {
  return scanWith<sse2WindowMasks>(block, from, length, place);
}
[[gnu::flatten]] std::size_t sse2LineEnd(const std::uint8_t* block, std::size_t from) {
  return lineEndWith<sse2WindowMasks>(block, from);
}

// AVX2 machines all count bits and trailing zeros in one instruction, too.
#define CUSTOMIZER_AVX2_TARGET "avx2,bmi,popcnt"
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX2_TARGET)]] ScanStop avx2Scan(const std::uint8_t* block,
                                                                        std::size_t from,
                                                                        std::size_t length,
                                                                        ScanPlace& place) {
  return scanWith<avx2WindowMasks>(block, from, length, place);
}
[[gnu::flatten, gnu::target(CUSTOMIZER_AVX2_TARGET)]] std::size_t avx2LineEnd(
    const std::uint8_t* block, std::size_t from) {
  return lineEndWith<avx2WindowMasks>(block, from);
}

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
}
#endif

#if defined(__aarch64__)
[[gnu::flatten]] ScanStop neonScan(const std::uint8_t* block, std::size_t from, std::size_t length,
                                   ScanPlace& place) {
  return scanWith<neonWindowMasks>(block, from, length, place);
}
[[gnu::flatten]] std::size_t neonLineEnd(const std::uint8_t* block, std::size_t from) {
  return lineEndWith<neonWindowMasks>(block, from);
}
#endif

std::vector<LineScan> scansOfThisMachine() {
  std::vector<LineScan> scans = {{"Portable", portableWindowMasks, portableScan, portableLineEnd}};
#if defined(__x86_64__)
  scans.push_back({"Sse2", sse2WindowMasks, sse2Scan, sse2LineEnd});
  if (hasAvx2()) scans.push_back({"Avx2", avx2WindowMasks, avx2Scan, avx2LineEnd});
#elif defined(__aarch64__)
  scans.push_back({"Neon", neonWindowMasks, neonScan, neonLineEnd});
#endif
  return scans;
}

}  // namespace

std::span<const LineScan> lineScansOfThisMachine() {
  static const std::vector<LineScan> scans = scansOfThisMachine();
  return scans;
}

const LineScan& fastestLineScan() {
  return lineScansOfThisMachine().back();
}
