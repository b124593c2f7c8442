#include "datafile/plain_scan.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little);  // a word's first byte is its lowest
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

std::uint64_t wordAt(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Two bytes as a number: the first is its low byte.
constexpr std::uint16_t pairOf(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) |
                                    static_cast<std::uint8_t>(second) << 8);
}
constexpr std::uint16_t kLfThenComment = pairOf('\n', ';');
constexpr std::uint16_t kCrLf = pairOf('\r', '\n');

std::uint16_t pairAt(const std::uint8_t* bytes) {
  std::uint16_t pair;
  std::memcpy(&pair, bytes, sizeof pair);
  return pair;
}

// The high bit of each byte of `word` below 0x0E, which CR, LF and NUL are, and
// perhaps of a byte 0x0E right above one: no byte below 0x0E goes unmarked, and
// the lowest mark is exact.
std::uint64_t lowBytes(std::uint64_t word) {
  return (word - kOnes * 0x0E) & ~word & kHighBits;
}

// The first CR, LF or NUL in block[from, length), or `length`, a word at a time.
std::size_t nextEnd(const std::uint8_t* block, std::size_t from, std::size_t length) {
  for (std::size_t at = from; at < length;) {
    const std::uint64_t low = lowBytes(wordAt(block + at));
    if (low == 0) {
      at += sizeof(std::uint64_t);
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

// Where a run of comments stops.
struct CommentsStop {
  enum Kind { lineStart, nul, blockEnd };
  Kind kind;
  std::size_t at;  // the first byte of the line after the run, the NUL, or the block's length
  std::uint64_t linesEnded;
  bool afterCr;  // at a line start: the line before it ended with a CR
};

// Goes from `at` in a comment's text through the rest of it and the comments
// right after it, up to a line that starts with something other than ";".
CommentsStop passComments(const std::uint8_t* block, std::size_t at, std::size_t length) {
  std::uint64_t linesEnded = 0;
  std::size_t word = at;
  // Words of eight bytes one after another, whose loads wait on nothing, each
  // followed by a byte of the block, so that the byte after a line end in the
  // word is there to read.
  const std::size_t wordsEnd = length > sizeof(std::uint64_t) ? length - sizeof(std::uint64_t) : 0;
  for (; word < wordsEnd; word += sizeof(std::uint64_t)) {
    for (std::uint64_t low = lowBytes(wordAt(block + word)); low != 0; low &= low - 1) {
      const std::size_t end = word + static_cast<unsigned>(std::countr_zero(low)) / 8;
      // The line end and the byte after it at once: most often an LF and the
      // ";" of the next comment, or a CR and the LF that ends its line.
      const std::uint16_t pair = pairAt(block + end);
      if (pair == kLfThenComment) {
        ++linesEnded;
        continue;
      }
      if (pair == kCrLf) continue;  // the LF, found next, ends the line
      const std::uint8_t ending = block[end];
      const std::uint8_t next = block[end + 1];
      if (ending == '\n' || ending == '\r') {
        ++linesEnded;
        if (next != ';') return {CommentsStop::lineStart, end + 1, linesEnded, ending == '\r'};
      } else if (ending == '\0') {
        return {CommentsStop::nul, end, linesEnded, false};
      }  // else another control character, such as TAB
    }
  }
  // The block's last bytes.
  const std::size_t end = nextEnd(block, word, length);
  if (end == length) return {CommentsStop::blockEnd, length, linesEnded, false};
  if (block[end] == '\0') return {CommentsStop::nul, end, linesEnded, false};
  return {CommentsStop::lineStart, end + 1, linesEnded + 1, block[end] == '\r'};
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
      const CommentsStop stop = passComments(block, at, length);
      linesEnded += stop.linesEnded;
      at = stop.at;
      if (stop.kind == CommentsStop::nul) return {ScanStop::nul, at, linesEnded, true};
      if (stop.kind == CommentsStop::blockEnd) {  // in a comment's text
        lineHasBytes = true;
        afterCr = false;
        break;
      }
      beforeFirstCharacter = true;
      lineHasBytes = false;
      afterCr = stop.afterCr;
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
