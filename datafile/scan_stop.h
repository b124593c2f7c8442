// What a scan of a block for the line reader stops at, and where it stands
// between blocks (line_scan.h).
#pragma once

#include <cstddef>
#include <cstdint>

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
