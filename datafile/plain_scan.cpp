#include "datafile/plain_scan.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little);  // a word's first byte is its lowest
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// The first CR, LF or NUL in block[from, length), or `length`. A word at a time
// looks for a byte below 0x0E, which CR, LF and NUL are: the lowest byte that
// the test marks is the first such byte, exactly (marks above it may be false).
std::size_t nextEnd(const std::uint8_t* block, std::size_t from, std::size_t length) {
  for (std::size_t at = from; at < length;) {
    std::uint64_t word;
    std::memcpy(&word, block + at, sizeof word);
    const std::uint64_t low = (word - kOnes * 0x0E) & ~word & kHighBits;
    if (low == 0) {
      at += sizeof word;
      continue;
    }
    at += static_cast<std::size_t>(std::countr_zero(low)) / 8;
    if (at >= length) break;
    const std::uint8_t byte = block[at];
    if (byte == '\r' || byte == '\n' || byte == '\0') return at;
    ++at;  // another control character, such as TAB
  }
  return length;
}

}  // namespace

ScanStop plainScan(const std::uint8_t* block, std::size_t from, std::size_t length,
                   ScanPlace& place) {
  std::uint64_t linesEnded = 0;
  bool beforeFirstCharacter = place.beforeFirstCharacter;
  bool lineHasBytes = place.lineHasBytes;
  bool afterCr = place.afterCr;
  std::size_t at = from;
  while (at < length) {
    if (!beforeFirstCharacter) {
      // In a comment, up to its line end, and on into the next line.
      const std::size_t end = nextEnd(block, at, length);
      lineHasBytes = true;
      afterCr = false;
      if (end == length) {
        at = length;
        break;
      }
      if (block[end] == '\0') return {ScanStop::nul, end, linesEnded, true};
      ++linesEnded;
      at = end + 1;
      if (block[end] == '\r' && at < length && block[at] == '\n') ++at;
      // A comment after a comment, the common case, goes on here.
      if (at < length && block[at] == ';') {
        ++at;
        continue;
      }
      beforeFirstCharacter = true;
      lineHasBytes = false;
      afterCr = block[at - 1] == '\r';
      continue;
    }
    const std::uint8_t byte = block[at];
    if (byte == ' ' || byte == '\t') {
      lineHasBytes = true;
      afterCr = false;
    } else if (byte == '\r' || byte == '\n') {
      if (byte == '\r' || !afterCr) ++linesEnded;
      afterCr = byte == '\r';
      lineHasBytes = false;
    } else if (byte == ';') {
      beforeFirstCharacter = false;
      lineHasBytes = true;
      afterCr = false;
    } else {
      return {byte == '\0' ? ScanStop::nul : ScanStop::settingLine, at, linesEnded, lineHasBytes};
    }
    ++at;
  }
  place = {beforeFirstCharacter, lineHasBytes, afterCr};
  return {ScanStop::blockEnd, length, linesEnded, lineHasBytes};
}

std::size_t plainLineEnd(const std::uint8_t* block, std::size_t from, std::size_t length) {
  return nextEnd(block, from, length);
}
