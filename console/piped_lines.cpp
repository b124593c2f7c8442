#include "console/piped_lines.h"

#include <string>

int PipedLines::nextByte() {
  if (pos_ == end_) {
    end_ = read_(buffer_);
    pos_ = 0;
    if (end_ == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[pos_++]);
}

std::optional<TypedLine> PipedLines::next(std::size_t maxChars, std::string& echo) {
  std::string line;
  std::size_t length = 0;  // every byte before the LF
  int byte;
  while ((byte = nextByte()) >= 0 && byte != '\n') {
    // One more than the limit is kept, in case it is the CR before the LF.
    if (length++ <= maxChars) line += static_cast<char>(byte);
  }
  if (byte < 0 && length == 0) return std::nullopt;
  if (byte == '\n' && length == line.size() && line.ends_with('\r')) {
    line.pop_back();
    --length;
  }
  const bool tooLong = length > maxChars;
  if (tooLong) line.resize(maxChars);
  echo += line;
  echo += '\r';
  return TypedLine{line, tooLong};
}
