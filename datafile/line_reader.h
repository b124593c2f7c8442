// LineReader: the data file's lines, at the speed of the disk and in bounded
// memory.
//
// The file is read in blocks (64 KiB unless the reader is made with another size),
// and the lines go to a receiver as pieces that point into the block: a line is
// never gathered into a string here, so that its length costs no memory, and a
// line longer than a block comes in several pieces. Line ends are found in masks
// of 64 bytes at a time (line_end_mask.h), and the lines that need nothing but
// their LF, most lines of most files, are handed over in a tight loop.
//
// A line ends at CR, LF or CR LF (also when the CR and the LF fall into different
// blocks). A UTF-8 byte-order mark (EF BB BF) at the very start of the file is not
// text, as in other configuration readers. A NUL byte ends the file. Every other
// byte, TAB, control characters and 0x1A included, is text.
//
// The text of a last line that no line end closes is delivered, whether the file
// ends after it or a NUL does: the original program dropped it in both cases, and
// delivering it is a mend of each, the NUL's one beside the other. Only such a
// last text made of nothing but 0x1A end-of-file marks is still dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datafile/line_end_mask.h"
#include "runtime/run_context.h"

// Receives the lines of the data file in order, each as one or more pieces of its
// text; a piece is valid only during the call.
class LineReceiver {
 public:
  // The next piece of the current line; `lineEnds` with its last piece, which may
  // be empty (an empty line is one empty piece).
  virtual void take(std::string_view piece, bool lineEnds) = 0;

 protected:
  ~LineReceiver() = default;
};

class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

  // `blockSize`: the most bytes one read asks for; at least 1.
  explicit LineReader(RunContext run, std::size_t blockSize = kDefaultBlockSize);
  // A run that ends early, by a run-time error or a Data error, closes the file.
  ~LineReader() { closeFile(); }

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Normalises `dataName` with ".DAT" and opens the file. An empty name, or a
  // file that cannot be opened, raises run-time error F.
  void open(std::string_view dataName);

  // Hands every line of the file, without its line end, to `lines`, and closes
  // the file at its end. A failed read raises run-time error E; whatever `lines`
  // throws ends the reading.
  void readLines(LineReceiver& lines);

 private:
  // Reads the next block; false at the end of the file.
  bool readBlock();
  // What a line must see to before its text: the file's start, the LF of a CR
  // that ended a block, the next block, 0x1A marks.
  std::size_t startLine(LineReceiver& lines);
  // Each returns the bytes of the line it handed over, or kNoLine when no line is
  // left.
  static constexpr std::size_t kNoLine = SIZE_MAX;
  std::size_t skipByteOrderMark(LineReceiver& lines);
  // Holds back the 0x1A marks that start a line (one is at position_) until a
  // byte that is not one shows the line is more than marks; kNoLine when the
  // file ends first, or a NUL does.
  std::size_t holdEndOfFileMarks(LineReceiver& lines);
  // Where the line that goes on at position_ ends in the block: its CR, LF or
  // NUL, or the block's end.
  std::size_t lineEnd();
  // Hands over, one after the other and with the reader's place kept in locals,
  // the lines from position_ on that need nothing but their LF: most lines of
  // most files. Stops before any other line.
  void takePlainLines(LineReceiver& lines);
  void closeFile();

  RunContext run_;
  FileHandle file_ = -1;
  bool open_ = false;
  bool atFileStart_ = false;
  // The last line ended with a CR as the last byte of a block.
  bool afterBlockEndCr_ = false;
  // The block as read, then a NUL, and room for masking a window past it.
  std::vector<std::uint8_t> block_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  // The line ends of the window of the block that starts at maskedWindow_.
  static constexpr std::size_t kNoWindow = SIZE_MAX;
  std::size_t maskedWindow_ = kNoWindow;
  std::uint64_t mask_ = 0;
};
