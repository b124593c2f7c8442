// LineReader: the setting lines of an open data file, at the speed of the disk
// and in bounded memory. It reports nothing: what happened is its result.
//
// A setting line is a line whose first character past blanks (0x20) and TABs is
// neither ";" nor its line end; the others, comments and blank lines, are only
// counted (line_scan.h finds both kinds a window of 64 bytes at a time, without
// visiting the lines it counts). A setting line is handed over from its first
// character, without its line end.
//
// The file is read in blocks (64 KiB unless the reader is made with another size);
// a regular file longer than the first block is read on in place, in windows that
// the system maps (mapped_blocks.h), which no read copies. A setting line goes to
// the receiver as pieces that point into the block or the window: it is never
// gathered into a string here, so that its length costs no memory, and a line
// longer than a block comes in several pieces. A file that another program cuts
// short while it is read ends where it was cut, as a read would find it.
//
// A line ends at CR, LF or CR LF (also when the CR and the LF fall into different
// blocks). A UTF-8 byte-order mark (EF BB BF) at the very start of the file is not
// text, as in other configuration readers. A NUL byte ends the file. Every other
// byte, TAB, control characters and 0x1A included, is text.
//
// The text of a last line that no line end closes is a line, whether the file
// ends after it or a NUL does: the original program dropped it in both cases, and
// keeping it is a mend of each, the NUL's one beside the other. Only such a last
// text made of nothing but 0x1A end-of-file marks is still dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/line_scan.h"
#include "datafile/mapped_blocks.h"
#include "os/system.h"

// The bytes with which a file saved as UTF-8 may start.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Receives the lines of the data file in order: the setting lines, each as one or
// more pieces of its text, and how many other lines went by between them. A piece
// is valid only during the call.
class LineReceiver {
 public:
  // The next piece of the current setting line; `lineEnds` with its last piece,
  // which may be empty.
  virtual void take(std::string_view piece, bool lineEnds) = 0;
  // `lines` lines that are not setting lines went by, at least one.
  virtual void passOver(std::uint64_t lines) = 0;

 protected:
  ~LineReceiver() = default;
};

class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 64 * 1024;
  // The end-of-file mark of old text files: text, but for a last line of nothing
  // else.
  static constexpr std::uint8_t kEndOfFileMark = 0x1A;

  // Reads `file`, a file of `system` open for reading from its start, with `scan`.
  // `blockSize`: the most bytes one read asks for; `windowSize`: the most bytes of
  // the file mapped at a time; each at least 1.
  LineReader(SystemServices& system, OwnedFile file, std::size_t blockSize = kDefaultBlockSize,
             const LineScan& scan = fastestLineScan(),
             std::size_t windowSize = MappedBlocks::kDefaultWindowSize);

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Hands every line of the file to `lines`, and closes the file at its end. A
  // failed read ends the reading and the file, with nothing handed over after
  // it, and is the result; whatever `lines` throws ends the reading too.
  SysResult<> readLines(LineReceiver& lines);

  // The first bytes of the file, at most three (enough for a byte-order mark),
  // once they have been read.
  std::string_view fileStart() const { return fileStart_; }
  // Whether a NUL was among the bytes read: the one that ended the file, or one
  // in the block being read when the receiver ended the reading.
  bool readNul() const;

 private:
  // Reads the next block; false at the end of the file, or when the read failed.
  bool readBlock();
  // Reads the next block with the system's read.
  SysResult<std::span<const std::uint8_t>> readNextBlock();
  // Whether the file, read as far as the first full block, is read on in place.
  bool mapsTheRest();
  // The file ends at the NUL at `at` of the block: a NUL of the file, or the first
  // byte past the end of a file cut short while it was mapped.
  void endAtNul(std::size_t at);
  // Hands over the lines up to the end of the next setting line; false at the
  // end of the file.
  bool readUpToASettingLine(LineReceiver& lines);
  // Passes over a byte-order mark at the file's start; a part of one is the
  // start of a setting line, handed over: returns whether one was.
  bool passByteOrderMark(LineReceiver& lines);
  // Holds back the 0x1A marks that start a line (one is at position_) until a
  // byte that is not one shows the line is more than marks; false when the file
  // ends first, or a NUL does.
  bool holdEndOfFileMarks(LineReceiver& lines);
  // Hands over the rest of the setting line at position_; false when the file
  // ended with it.
  bool takeSettingLine(LineReceiver& lines);
  // Tells `lines` of the lines passed over and not yet told.
  void tellPassedLines(LineReceiver& lines);
  void closeFile();

  SystemServices& system_;
  OwnedFile file_;
  const LineScan& scan_;
  // The failure of a read, which ended the file.
  SystemError readError_;
  bool atFileStart_ = true;
  bool endedByNul_ = false;
  std::string fileStart_;
  std::size_t windowSize_;
  // The buffer of the reads, and room for masking a window past what they bring.
  std::vector<std::uint8_t> block_;
  std::uint64_t bytesRead_ = 0;
  // The rest of the file in place, once the first full block was read.
  std::optional<MappedBlocks> mapped_;
  bool mappingTried_ = false;
  // The block being scanned: in block_, or where the file is mapped.
  const std::uint8_t* bytes_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  ScanPlace place_;
  std::uint64_t passedLines_ = 0;
};
