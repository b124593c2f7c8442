// LineReader: the data file, one line at a time, at the speed of the disk and in
// bounded memory.
//
// The file is read in blocks (64 KiB unless the reader is made with another size),
// and a line reaches its receiver as one or more pieces that point into the
// block: a line is never gathered into a string here, so that its length costs
// no memory, and a line longer than a block comes in several pieces.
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

#include "runtime/run_context.h"

// Receives the text of one line, in pieces, in order; a piece is valid only
// during the call.
class LinePieces {
 public:
  virtual void take(std::string_view piece) = 0;

 protected:
  ~LinePieces() = default;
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

  // Hands the next line's text, without its line end, to `line` and returns true.
  // Returns false, having handed nothing, once the file has ended; the file is
  // closed then. A failed read raises run-time error E.
  bool readLine(LinePieces& line);

 private:
  // Reads the next block; false at the end of the file.
  bool readBlock();
  void skipByteOrderMark(LinePieces& line, std::size_t& taken);
  // Holds back the 0x1A marks that start a line until a byte that is not one
  // shows the line is more than marks; false when the file ends first.
  bool holdEndOfFileMarks(LinePieces& line, std::size_t& taken);
  // Where the line that goes on at position_ ends in the block: its CR, LF or
  // NUL, or the block's end.
  std::size_t lineEnd();
  void closeFile();

  RunContext run_;
  FileHandle file_ = -1;
  bool open_ = false;
  bool atFileStart_ = false;
  // The last line ended with a CR as the last byte of a block.
  bool afterBlockEndCr_ = false;
  std::vector<std::uint8_t> block_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  // The first CR, LF and NUL at or after position_ (length_ for none); each is
  // searched for again only once position_ has passed it, or in a new block.
  static constexpr std::size_t kNotSearched = SIZE_MAX;
  std::size_t nextCr_ = kNotSearched;
  std::size_t nextLf_ = kNotSearched;
  std::size_t nextNul_ = kNotSearched;
};
