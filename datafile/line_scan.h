// LineScan: the search of a block for what the line reader must stop at, a
// window of 64 bytes at a time (window_masks.h), in code built for the widest
// vectors the machine has (AVX-512, AVX2 or SSE2 on x86-64, NEON on ARM, else
// plain code), chosen when the program runs.
//
// Passing over lines is the common case: comments and blank lines, all of which
// the reader only counts. A line's kind shows at its first byte that is neither a
// blank (0x20) nor a TAB: a ";" or the line end makes it a comment or a blank
// line, anything else a setting line. The masks of a window give, with a few
// operations on all of its bits at once and none for each line, the first such
// byte of every line that starts in it, and so its setting lines; the lines that
// end before the first of them are counted, not visited.
//
// A line ends at CR, LF or CR LF: a CR always, an LF unless a CR stands right
// before it. A NUL ends the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "datafile/window_masks.h"

// Where the scan stands between two bytes, handed on from window to window and
// from block to block.
struct ScanPlace {
  // No byte of the current line but blanks and TABs has been seen.
  bool beforeFirstCharacter = true;
  // The line has at least one byte.
  bool lineHasBytes = false;
  // The last byte was a CR: an LF next belongs to it.
  bool afterCr = false;
};

struct ScanStop {
  enum Kind { settingLine, nul, blockEnd };
  Kind kind;
  std::size_t at;            // the setting line's first character, the NUL, or the block's length
  std::uint64_t linesEnded;  // between where the scan started and `at`
  // At a setting line: blanks or TABs came before its first character. At a NUL:
  // the line it cuts short has bytes.
  bool lineHasBytes;
};

struct LineScan {
  const char* name;
  // The masks as this scan finds them, for comparing the scans.
  WindowMasks (*masks)(const std::uint8_t* bytes);
  // Scans block[from, length) from `place`: stops at the first character of a
  // setting line, at a NUL, or at the block's end, where `place` is updated.
  // Reads up to 63 bytes past `length`, whatever they are. `from` < `length`.
  ScanStop (*scan)(const std::uint8_t* block, std::size_t from, std::size_t length,
                   ScanPlace& place);
  // The first CR, LF or NUL in block[from, length), or `length` when there is
  // none. Reads up to 63 bytes past `length`, whatever they are. `from` < `length`.
  std::size_t (*lineEnd)(const std::uint8_t* block, std::size_t from, std::size_t length);
};

// The fastest scan this machine runs (fastest_line_scan.cpp, a file of its own so
// that the benchmark's programs can each run one scan in its place).
const LineScan& fastestLineScan();
// Every scan this machine runs: the portable one first, the fastest last.
std::span<const LineScan> lineScansOfThisMachine();
