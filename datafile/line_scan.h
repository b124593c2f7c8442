// LineScan: the search of a block for what the line reader must stop at
// (scan_stop.h), a window of 64 bytes at a time (window_masks.h), in code built
// for the widest vectors the machine has (AVX-512, AVX2 or SSE2 on x86-64, NEON
// on ARM, SIMD128 in a WebAssembly module built for it), chosen when the program
// runs; else in plain code a line at a time (plain_scan.h).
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

#include "datafile/scan_stop.h"
#include "datafile/window_masks.h"

struct LineScan {
  const char* name;
  // The masks as this scan finds them, for comparing the scans; none for the
  // plain scan, which finds no masks.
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
// Every scan this machine runs: the plain one first, the fastest last.
std::span<const LineScan> lineScansOfThisMachine();
