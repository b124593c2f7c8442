#include "datafile/line_reader.h"

#include <algorithm>
#include <span>

#include "runtime/exit_status.h"
#include "runtime/file_name.h"

namespace {
// The name of a missing file: what an empty name reports, so it never ends with 0.
constexpr int kNoSuchFile = 2;
constexpr char kEndOfFileMark = 0x1A;

bool onlyEndOfFileMarks(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == kEndOfFileMark; });
}
}  // namespace

void LineReader::open(std::string_view dataName) {
  const NormalisedName name = normaliseName(dataName, kDataExtension);
  if (name.typedEmpty) run_.trap.raise('F', kNoSuchFile);
  const SysResult<FileHandle> file = openFirstFound(
      namesToTry(name.name, kDataExtension),
      [&](const std::string& tried) { return run_.system.open(tried, Access::read); });
  if (!file.ok()) run_.trap.raise('F', exitStatusForError(file.error));
  file_ = file.value;
  open_ = true;
  position_ = length_ = 0;
}

void LineReader::closeFile() {
  if (!open_) return;
  run_.system.close(file_);
  open_ = false;
}

int LineReader::peekByte() {
  if (position_ == length_) {
    // A short read ends the file only when nothing more comes: pipes deliver in
    // pieces.
    length_ = position_ = 0;
    while (length_ < kChunkSize) {
      const SysResult<std::size_t> read =
          run_.system.read(file_, std::span(chunk_).subspan(length_));
      if (!read.ok()) run_.trap.raise('E', exitStatusForError(read.error));
      if (read.value == 0) break;
      length_ += read.value;
    }
    if (length_ == 0) return -1;
  }
  return chunk_[position_];
}

std::optional<std::string> LineReader::readLine() {
  std::string line;
  while (open_) {
    const int byte = peekByte();
    if (byte < 0) {
      closeFile();
      if (line.empty() || onlyEndOfFileMarks(line)) return std::nullopt;
      return line;
    }
    ++position_;
    switch (byte) {
      case '\0':
        closeFile();
        return std::nullopt;
      case '\r':
        if (peekByte() == '\n') ++position_;
        return line;
      case '\n':
        return line;
      default:
        line += static_cast<char>(byte);
    }
  }
  return std::nullopt;
}
