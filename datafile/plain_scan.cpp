#include "datafile/plain_scan.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little);  // a word's first byte is its lowest
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// The high bit of each byte of `word` below 0x0E, which CR, LF and NUL are, and
// perhaps of a byte 0x0E right above one: no byte below 0x0E goes unmarked, and
// the lowest mark is exact.
std::uint64_t lowBytes(std::uint64_t word) {
  return (word - kOnes * 0x0E) & ~word & kHighBits;
}

// The first CR, LF or NUL in block[from, length), or `length`, a word at a time.
std::size_t nextEnd(const std::uint8_t* block, std::size_t from, std::size_t length) {
  for (std::size_t at = from; at < length;) {
    std::uint64_t word;
    std::memcpy(&word, block + at, sizeof word);
    const std::uint64_t low = lowBytes(word);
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
      // In a comment: its text and the comments after it, the common case, go by
      // in words of eight bytes one after another, whose loads wait on nothing.
      lineHasBytes = true;
      afterCr = false;
      std::size_t taken = at;  // the bytes before it are gone through
      bool leftComments = false;
      for (std::size_t word = at; word < length && !leftComments; word += sizeof word) {
        std::uint64_t bytes;
        std::memcpy(&bytes, block + word, sizeof bytes);
        for (std::uint64_t low = lowBytes(bytes); low != 0; low &= low - 1) {
          const std::size_t end = word + static_cast<std::size_t>(std::countr_zero(low)) / 8;
          if (end >= length) break;
          const std::uint8_t ending = block[end];
          if (end < taken || (ending != '\r' && ending != '\n' && ending != '\0')) continue;
          if (ending == '\0') return {ScanStop::nul, end, linesEnded, true};
          ++linesEnded;
          taken = end + 1;
          if (ending == '\r' && taken < length && block[taken] == '\n') ++taken;
          if (taken < length && block[taken] == ';') continue;
          leftComments = true;
          break;
        }
      }
      if (!leftComments) {  // the block ends in a comment's text
        at = length;
        break;
      }
      at = taken;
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
