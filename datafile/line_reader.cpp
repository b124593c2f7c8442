#include "datafile/line_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace {
// Held-back end-of-file marks are handed on from here, as many at a time.
constexpr std::array<char, 64> kEndOfFileMarks = [] {
  std::array<char, 64> marks{};
  marks.fill(static_cast<char>(LineReader::kEndOfFileMark));
  return marks;
}();
}  // namespace

LineReader::LineReader(SystemServices& system, OwnedFile file, std::size_t blockSize)
    : system_(system),
      file_(std::move(file)),
      block_(std::max<std::size_t>(blockSize, 1) + kMaskedBytes) {}

void LineReader::closeFile() {
  if (!file_.isOpen()) return;
  file_ = OwnedFile();
  // An empty block from now on: nothing after a NUL is read.
  position_ = length_ = 0;
  block_[0] = '\0';
  maskedWindow_ = kNoWindow;
}

bool LineReader::readBlock() {
  if (!file_.isOpen()) return false;
  // A short read ends the file only when nothing more comes: pipes deliver in
  // pieces.
  SysResult<std::size_t> read =
      system_.read(file_.handle(), std::span(block_).first(block_.size() - kMaskedBytes));
  if (!read.ok()) {
    readError_ = std::move(read.error);
    closeFile();
    return false;
  }
  position_ = 0;
  length_ = read.value;
  if (length_ == 0) {
    closeFile();
    return false;
  }
  block_[length_] = '\0';  // stops lineEnd at the block's end
  maskedWindow_ = kNoWindow;
  return true;
}

std::size_t LineReader::skipByteOrderMark(LineReceiver& lines) {
  std::size_t matched = 0;
  while (matched < kUtf8ByteOrderMark.size() && (position_ < length_ || readBlock()) &&
         block_[position_] == static_cast<std::uint8_t>(kUtf8ByteOrderMark[matched])) {
    ++position_;
    ++matched;
  }
  // The start of a mark and then something else is text.
  if (matched == kUtf8ByteOrderMark.size()) return 0;
  if (matched > 0) lines.take(kUtf8ByteOrderMark.substr(0, matched), false);
  return matched;
}

std::size_t LineReader::holdEndOfFileMarks(LineReceiver& lines) {
  std::size_t held = 0;
  for (;;) {
    if (position_ == length_ && !readBlock()) return kNoLine;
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
    return kNoLine;
  }
  for (std::size_t left = held; left > 0;) {
    const std::size_t count = std::min(left, kEndOfFileMarks.size());
    lines.take(std::string_view(kEndOfFileMarks.data(), count), false);
    left -= count;
  }
  return held;
}

std::size_t LineReader::startLine(LineReceiver& lines) {
  if (!file_.isOpen()) return kNoLine;
  std::size_t taken = 0;
  if (atFileStart_) {
    atFileStart_ = false;
    taken = skipByteOrderMark(lines);
  }
  if (afterBlockEndCr_) {
    afterBlockEndCr_ = false;
    if ((position_ < length_ || readBlock()) && block_[position_] == '\n') ++position_;
  }
  if (taken > 0) return taken;
  if (position_ == length_ && !readBlock()) return kNoLine;
  if (block_[position_] != kEndOfFileMark) return 0;
  return holdEndOfFileMarks(lines);
}

bool LineReader::takeOtherLine(LineReceiver& lines) {
  std::size_t taken = 0;  // bytes of this line handed over so far
  if (position_ == length_ || atFileStart_ || afterBlockEndCr_ ||
      block_[position_] == kEndOfFileMark) {
    taken = startLine(lines);
    if (taken == kNoLine) return false;
  }
  for (;;) {
    const std::size_t end = nextLineEnd(block_.data(), position_, maskedWindow_, mask_);
    const std::string_view text(reinterpret_cast<const char*>(block_.data() + position_),
                                end - position_);
    taken += text.size();
    if (end == length_) {  // the line goes on in the next block, if there is one
      if (!text.empty()) lines.take(text, false);
      position_ = end;
      if (readBlock()) continue;
      if (taken > 0 && !readError_.failed()) lines.take({}, true);
      return false;
    }
    position_ = end + 1;
    const std::uint8_t byte = block_[end];
    if (byte == '\0') {
      if (taken > 0) lines.take(text, true);
      closeFile();
      return false;
    }
    // An LF right after a CR belongs to it, also at the start of the next block.
    if (byte == '\r') {
      if (position_ == length_) {
        afterBlockEndCr_ = true;
      } else if (block_[position_] == '\n') {
        ++position_;
      }
    }
    lines.take(text, true);
    return true;
  }
}
