#include "datafile/line_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/exit_status.h"
#include "runtime/file_name.h"

namespace {
// The name of a missing file: what an empty name reports, so it never ends with 0.
constexpr int kNoSuchFile = 2;
constexpr std::uint8_t kEndOfFileMark = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Held-back end-of-file marks are handed on from here, as many at a time.
constexpr std::array<char, 64> kEndOfFileMarks = [] {
  std::array<char, 64> marks{};
  marks.fill(static_cast<char>(kEndOfFileMark));
  return marks;
}();
}  // namespace

LineReader::LineReader(RunContext run, std::size_t blockSize)
    : run_(run), block_(std::max<std::size_t>(blockSize, 1)) {}

void LineReader::open(std::string_view dataName) {
  const NormalisedName name = normaliseName(dataName, kDataExtension);
  if (name.typedEmpty) run_.trap.raise('F', kNoSuchFile);
  const SysResult<FileHandle> file = run_.system.open(name.name, Access::read);
  if (!file.ok()) run_.trap.raise('F', exitStatusForError(file.error));
  file_ = file.value;
  open_ = true;
  atFileStart_ = true;
  afterBlockEndCr_ = false;
  position_ = length_ = 0;
}

void LineReader::closeFile() {
  if (!open_) return;
  run_.system.close(file_);
  open_ = false;
}

bool LineReader::readBlock() {
  if (!open_) return false;
  // A short read ends the file only when nothing more comes: pipes deliver in
  // pieces.
  const SysResult<std::size_t> read = run_.system.read(file_, block_);
  if (!read.ok()) run_.trap.raise('E', exitStatusForError(read.error));
  position_ = 0;
  length_ = read.value;
  if (length_ == 0) {
    closeFile();
    return false;
  }
  nextCr_ = nextLf_ = nextNul_ = kNotSearched;
  return true;
}

std::size_t LineReader::lineEnd() {
  const auto firstFrom = [this](std::size_t& next, std::uint8_t byte) {
    if (next != kNotSearched && next >= position_) return;
    const void* found = std::memchr(block_.data() + position_, byte, length_ - position_);
    next = found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - block_.data())
                 : length_;
  };
  firstFrom(nextCr_, '\r');
  firstFrom(nextLf_, '\n');
  firstFrom(nextNul_, '\0');
  return std::min({nextCr_, nextLf_, nextNul_});
}

void LineReader::skipByteOrderMark(LinePieces& line, std::size_t& taken) {
  std::size_t matched = 0;
  while (matched < kByteOrderMark.size() && (position_ < length_ || readBlock()) &&
         block_[position_] == static_cast<std::uint8_t>(kByteOrderMark[matched])) {
    ++position_;
    ++matched;
  }
  // The start of a mark and then something else is text.
  if (matched == kByteOrderMark.size() || matched == 0) return;
  line.take(kByteOrderMark.substr(0, matched));
  taken = matched;
}

bool LineReader::holdEndOfFileMarks(LinePieces& line, std::size_t& taken) {
  std::size_t held = 0;
  for (;;) {
    if (position_ == length_ && !readBlock()) return false;
    const auto* start = block_.data() + position_;
    const auto* end = block_.data() + length_;
    const auto* other =
        std::find_if(start, end, [](std::uint8_t b) { return b != kEndOfFileMark; });
    held += static_cast<std::size_t>(other - start);
    position_ = static_cast<std::size_t>(other - block_.data());
    if (other != end) break;
  }
  if (block_[position_] == '\0') {
    closeFile();
    return false;
  }
  taken = held;
  while (held > 0) {
    const std::size_t count = std::min(held, kEndOfFileMarks.size());
    line.take(std::string_view(kEndOfFileMarks.data(), count));
    held -= count;
  }
  return true;
}

bool LineReader::readLine(LinePieces& line) {
  if (!open_) return false;
  std::size_t taken = 0;  // bytes of this line handed over so far
  if (atFileStart_) {
    atFileStart_ = false;
    skipByteOrderMark(line, taken);
  }
  if (afterBlockEndCr_) {
    afterBlockEndCr_ = false;
    if ((position_ < length_ || readBlock()) && block_[position_] == '\n') ++position_;
  }
  if (taken == 0 && !holdEndOfFileMarks(line, taken)) return false;
  for (;;) {
    if (position_ == length_ && !readBlock()) return taken > 0;
    const std::size_t end = lineEnd();
    if (end > position_) {
      line.take(std::string_view(reinterpret_cast<const char*>(block_.data() + position_),
                                 end - position_));
      taken += end - position_;
    }
    position_ = end;
    if (end == length_) continue;
    const std::uint8_t byte = block_[position_++];
    if (byte == '\0') {
      closeFile();
      return taken > 0;
    }
    if (byte == '\r') {
      if (position_ == length_) {
        afterBlockEndCr_ = true;
      } else if (block_[position_] == '\n') {
        ++position_;
      }
    }
    return true;
  }
}
