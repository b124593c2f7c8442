// The scan of a block a window of 64 bytes at a time, with the masks of one way
// of finding them (window_masks.h): the code that each vector scan of
// line_scan.h is built from, in code for its own processor.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "datafile/scan_stop.h"
#include "datafile/window_masks.h"

inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// The bits below `count`, 0 to 64 of them.
constexpr std::uint64_t bitsBelow(std::size_t count) {
  return count >= 64 ? kAllBits : (std::uint64_t{1} << count) - 1;
}

// The scan of one window after another with masks found by `Masks`: what each
// window hands the next, kept as the bit of the byte it holds for.
template <class Masks>
class WindowScan {
 public:
  // From `place`, as it holds at bit `first` of the first window.
  WindowScan(const ScanPlace& place, std::uint64_t first)
      : beforeFirstCharacter_(place.beforeFirstCharacter ? first : 0),
        afterCr_(place.afterCr ? first : 0),
        lineStarts_(place.lineHasBytes ? 0 : first) {}

  // Scans the bytes of `valid` in the window at `window`: true when it stops at
  // one of them, as `stop` says.
  bool scan(const std::uint8_t* block, std::size_t window, std::uint64_t valid, ScanStop& stop) {
    const LineMasks masks = Masks::lines(block + window);
    const std::uint64_t crs = masks.crs & valid;
    const std::uint64_t lfs = masks.lfs & valid;
    const std::uint64_t breaks = crs | lfs;
    const std::uint64_t ends = __builtin_expect(masks.holdsNul, false)
                                   ? (breaks | Masks::nuls(block + window)) & valid
                                   : breaks;
    const std::uint64_t lineEnds = breaks & ~(lfs & ((crs << 1) | afterCr_));
    // The bytes that make a line a setting line where they are its first character.
    const std::uint64_t others = ~(ends | masks.semicolons) & valid;
    // A line's first character is the byte after its start or after the run of
    // blanks that its start begins: adding the start to the run carries past it.
    // Where every line starts with ";" or its end, as comments and empty lines
    // do, no run begins at a start, and the blanks change nothing.
    const std::uint64_t starts = (ends << 1) | beforeFirstCharacter_;
    std::uint64_t settingLines = 0;
    firstCharacters_ = starts;
    runGoesOn_ = false;
    if ((starts & others) != 0) {
      const std::uint64_t blanks = Masks::blanks(block + window) & valid;
      std::uint64_t pastBlanks;
      runGoesOn_ = __builtin_add_overflow(blanks, starts & blanks, &pastBlanks);
      firstCharacters_ = (pastBlanks | starts) & ~blanks;
      settingLines = firstCharacters_ & others;
    }
    const std::uint64_t stops = settingLines | (ends & ~breaks);
    if (stops != 0) {
      const int at = std::countr_zero(stops);
      const std::uint64_t lineStarts = (breaks << 1) | lineStarts_;
      stop = {(settingLines >> at & 1) ? ScanStop::settingLine : ScanStop::nul,
              window + static_cast<std::size_t>(at),
              linesEnded_ + static_cast<std::uint64_t>(std::popcount(lineEnds & bitsBelow(at))),
              (lineStarts >> at & 1) == 0};
      return true;
    }
    linesEnded_ += static_cast<std::uint64_t>(std::popcount(lineEnds));
    ends_ = ends;
    crs_ = crs;
    breaks_ = breaks;
    return false;
  }

  // On to the next window.
  void next() {
    beforeFirstCharacter_ = runGoesOn_ || (ends_ >> 63) != 0 ? 1 : 0;
    afterCr_ = crs_ >> 63;
    lineStarts_ = breaks_ >> 63;
  }

  // Where the last window scanned ends after `length` of its bytes.
  ScanStop blockEnd(std::size_t length, std::size_t bytes, ScanPlace& place) const {
    place.beforeFirstCharacter = bytes == kMaskedBytes ? runGoesOn_ || (ends_ >> 63) != 0
                                                       : (firstCharacters_ >> bytes & 1) != 0;
    place.afterCr = (crs_ >> (bytes - 1) & 1) != 0;
    place.lineHasBytes = (breaks_ >> (bytes - 1) & 1) == 0;
    return {ScanStop::blockEnd, length, linesEnded_, place.lineHasBytes};
  }

 private:
  std::uint64_t beforeFirstCharacter_;
  std::uint64_t afterCr_;
  // The bit of the window's first byte scanned where a line starts there, else 0.
  std::uint64_t lineStarts_;
  std::uint64_t linesEnded_ = 0;
  // Of the window scanned last: its CRs, LFs and NULs; its CRs; its CRs and LFs.
  std::uint64_t ends_ = 0, crs_ = 0, breaks_ = 0, firstCharacters_ = 0;
  bool runGoesOn_ = false;
};

// The whole windows between the first and the last are scanned with every bit
// valid, which leaves out the masking that the two at the ends need.
template <class Masks>
inline ScanStop scanWith(const std::uint8_t* block, std::size_t from, std::size_t length,
                         ScanPlace& place) {
  std::size_t window = from - from % kMaskedBytes;
  WindowScan<Masks> windows(place, std::uint64_t{1} << (from - window));
  ScanStop stop;
  std::uint64_t valid = kAllBits << (from - window);
  if (valid != kAllBits && length - window > kMaskedBytes) {
    if (windows.scan(block, window, valid, stop)) return stop;
    windows.next();
    window += kMaskedBytes;
    valid = kAllBits;
  }
  for (; length - window > kMaskedBytes; window += kMaskedBytes) {
    if (windows.scan(block, window, kAllBits, stop)) return stop;
    windows.next();
  }
  const std::size_t bytes = length - window;
  if (windows.scan(block, window, valid & bitsBelow(bytes), stop)) return stop;
  return windows.blockEnd(length, bytes, place);
}

// The line ends and NULs of the window at `bytes`.
template <class Masks>
inline std::uint64_t endsOf(const std::uint8_t* bytes) {
  const LineMasks masks = Masks::lines(bytes);
  return masks.crs | masks.lfs | (masks.holdsNul ? Masks::nuls(bytes) : 0);
}

template <class Masks>
inline std::size_t lineEndWith(const std::uint8_t* block, std::size_t from, std::size_t length) {
  std::size_t window = from - from % kMaskedBytes;
  std::uint64_t ends = endsOf<Masks>(block + window) & (kAllBits << (from - window));
  while (ends == 0 && length - window > kMaskedBytes) {
    window += kMaskedBytes;
    ends = endsOf<Masks>(block + window);
  }
  ends &= bitsBelow(length - window);
  return ends == 0 ? length : window + static_cast<std::size_t>(std::countr_zero(ends));
}
