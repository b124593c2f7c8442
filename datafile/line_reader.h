// LineReader: the data file, one line at a time.
//
// The file is read in chunks of 128 bytes. A line ends at CR, LF or CR LF (also
// when the CR and the LF fall into different chunks). A NUL byte ends the file,
// dropping whatever it cut short; every other byte, TAB, control characters and
// 0x1A included, is text. A last line without line end is still delivered,
// except when it is made only of 0x1A end-of-file marks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/run_context.h"

class LineReader {
 public:
  explicit LineReader(RunContext run) : run_(run) {}
  // A run that ends early, by a run-time error or a Data error, closes the file.
  ~LineReader() { closeFile(); }

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Normalises `dataName` with ".DAT" and opens the first of its names to try
  // that is found (see namesToTry). An empty name, or a file that cannot be
  // opened, raises run-time error F.
  void open(std::string_view dataName);

  // The next line, without its line end. Nothing once the file has ended; the
  // file is closed then. A failed read raises run-time error E.
  std::optional<std::string> readLine();

 private:
  static constexpr std::size_t kChunkSize = 128;

  // The next byte without taking it, or -1 at the end of the file.
  int peekByte();
  void closeFile();

  RunContext run_;
  FileHandle file_ = -1;
  bool open_ = false;
  std::array<std::uint8_t, kChunkSize> chunk_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
};
