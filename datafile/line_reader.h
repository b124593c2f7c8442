// LineReader: the lines of an open data file, at the speed of the disk and in
// bounded memory. It reports nothing: what happened is its result.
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

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datafile/line_end_mask.h"
#include "os/system.h"

// The bytes with which a file saved as UTF-8 may start.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Receives the lines of the data file in order, each as one or more pieces of its
// text; a piece is valid only during the call. A final class is called fastest.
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
  // The end-of-file mark of old text files: text, but for a last line of nothing
  // else.
  static constexpr std::uint8_t kEndOfFileMark = 0x1A;

  // Reads `file`, a file of `system` open for reading from its start.
  // `blockSize`: the most bytes one read asks for; at least 1.
  LineReader(SystemServices& system, OwnedFile file, std::size_t blockSize = kDefaultBlockSize);

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Hands every line of the file, without its line end, to `lines`, and closes
  // the file at its end. A failed read ends the reading and the file, with no
  // line handed over after it, and is the result; whatever `lines` throws ends
  // the reading too. (A template, so that the calls of a final receiver are made
  // directly in the loop that most lines take.)
  template <std::derived_from<LineReceiver> Receiver>
  SysResult<> readLines(Receiver& lines) {
    do {
      takePlainLines(lines);
    } while (takeOtherLine(lines));
    return {{}, readError_};
  }

 private:
  // Reads the next block; false at the end of the file, or when the read failed.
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
  // The first CR, LF or NUL at or after `at` in `block`, from the line ends of
  // the window that holds it: `window` and `mask` keep them for the next line.
  static std::size_t nextLineEnd(const std::uint8_t* block, std::size_t at, std::size_t& window,
                                 std::uint64_t& mask) {
    const std::size_t start = at - at % kMaskedBytes;
    if (start != window) {
      window = start;
      mask = lineEndMask(block + start);
    }
    std::uint64_t ends = mask & (~std::uint64_t{0} << (at - start));
    while (ends == 0) {  // the NUL after the block stops this
      window += kMaskedBytes;
      ends = mask = lineEndMask(block + window);
    }
    return window + static_cast<std::size_t>(std::countr_zero(ends));
  }

  // Hands over, one after the other and with the reader's place kept in locals,
  // the lines from position_ on that need nothing but their LF: most lines of
  // most files. Stops before any other line.
  template <class Receiver>
  void takePlainLines(Receiver& lines) {
    if (atFileStart_ || afterBlockEndCr_) return;
    const std::uint8_t* const block = block_.data();
    std::size_t at = position_;
    std::size_t window = maskedWindow_;
    std::uint64_t mask = mask_;
    while (at < length_ && block[at] != kEndOfFileMark) {
      const std::size_t end = nextLineEnd(block, at, window, mask);
      if (block[end] != '\n') break;  // a CR, a NUL, or the block's end
      lines.take(std::string_view(reinterpret_cast<const char*>(block + at), end - at), true);
      at = end + 1;
    }
    position_ = at;
    maskedWindow_ = window;
    mask_ = mask;
  }

  // Hands over the line at position_, whatever it needs; false when no line is left.
  bool takeOtherLine(LineReceiver& lines);
  void closeFile();

  SystemServices& system_;
  OwnedFile file_;
  // The failure of a read, which ended the file.
  SystemError readError_;
  bool atFileStart_ = true;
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
