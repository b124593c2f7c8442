// PipedLines: typed lines cut from input that is not a terminal (a pipe or a
// file), the same way on every system. A line runs up to LF; a CR before the LF
// is dropped; at most maxChars characters are kept and a longer line is marked as
// too long; a last line without LF counts too.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "os/console_device.h"

class PipedLines {
 public:
  // `read` fills its buffer from the input and returns how many bytes it placed
  // there, 0 at the input's end (or when it cannot be read).
  explicit PipedLines(std::function<std::size_t(std::span<char>)> read) : read_(std::move(read)) {}

  // The next line, or nothing when the input has ended. The line's echo, what the
  // line input shows of it (its text and a CR), is added to `echo`.
  std::optional<TypedLine> next(std::size_t maxChars, std::string& echo);

 private:
  // The next byte, or -1 at the input's end.
  int nextByte();

  std::function<std::size_t(std::span<char>)> read_;
  std::array<char, 4096> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};
