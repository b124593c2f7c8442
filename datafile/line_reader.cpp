#include "datafile/line_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace {
// Held-back end-of-file marks are handed on from here, as many at a time.
constexpr std::array<char, 64> kEndOfFileMarks = [] {
  std::array<char, 64> marks{};
  marks.fill(static_cast<char>(LineReader::kEndOfFileMark));
  return marks;
}();
}  // namespace

LineReader::LineReader(SystemServices& system, OwnedFile file, std::size_t blockSize,
                       const LineScan& scan)
    : system_(system),
      file_(std::move(file)),
      scan_(scan),
      block_(std::max<std::size_t>(blockSize, 1) + kMaskedBytes) {}

bool LineReader::readNul() const {
  return endedByNul_ || std::memchr(block_.data(), 0, length_) != nullptr;
}

void LineReader::closeFile() {
  if (!file_.isOpen()) return;
  file_ = OwnedFile();
  // An empty block from now on: nothing after a NUL is read.
  position_ = length_ = 0;
  block_[0] = '\0';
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
  block_[length_] = '\0';  // stops the search for a line end at the block's end
  const std::size_t startBytes = std::min(kUtf8ByteOrderMark.size() - fileStart_.size(), length_);
  fileStart_.append(reinterpret_cast<const char*>(block_.data()), startBytes);
  return true;
}

SysResult<> LineReader::readLines(LineReceiver& lines) {
  while (readUpToASettingLine(lines)) {
  }
  return {{}, readError_};
}

void LineReader::tellPassedLines(LineReceiver& lines) {
  if (passedLines_ > 0) lines.passOver(std::exchange(passedLines_, 0));
}

bool LineReader::readUpToASettingLine(LineReceiver& lines) {
  if (position_ == length_ && !readBlock()) {
    if (readError_.failed()) return false;
    if (place_.lineHasBytes) ++passedLines_;  // a last line with no line end
    tellPassedLines(lines);
    return false;
  }
  if (atFileStart_) {
    atFileStart_ = false;
    if (passByteOrderMark(lines)) return takeSettingLine(lines);
    if (position_ == length_) return true;
  }
  const ScanStop stop = scan_.scan(block_.data(), position_, length_, place_);
  passedLines_ += stop.linesEnded;
  position_ = stop.at;
  switch (stop.kind) {
    case ScanStop::blockEnd:
      return true;
    case ScanStop::nul:
      if (stop.lineHasBytes) ++passedLines_;
      endedByNul_ = true;
      closeFile();
      tellPassedLines(lines);
      return false;
    case ScanStop::settingLine:
      break;
  }
  tellPassedLines(lines);
  if (!stop.lineHasBytes && block_[position_] == kEndOfFileMark && !holdEndOfFileMarks(lines))
    return false;
  return takeSettingLine(lines);
}

bool LineReader::passByteOrderMark(LineReceiver& lines) {
  std::size_t matched = 0;
  while (matched < kUtf8ByteOrderMark.size() && (position_ < length_ || readBlock()) &&
         block_[position_] == static_cast<std::uint8_t>(kUtf8ByteOrderMark[matched])) {
    ++position_;
    ++matched;
  }
  // The start of a mark and then something else is text.
  if (matched == 0 || matched == kUtf8ByteOrderMark.size()) return false;
  lines.take(kUtf8ByteOrderMark.substr(0, matched), false);
  return true;
}

bool LineReader::holdEndOfFileMarks(LineReceiver& lines) {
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
    endedByNul_ = true;
    closeFile();
    return false;
  }
  for (std::size_t left = held; left > 0;) {
    const std::size_t count = std::min(left, kEndOfFileMarks.size());
    lines.take(std::string_view(kEndOfFileMarks.data(), count), false);
    left -= count;
  }
  return true;
}

bool LineReader::takeSettingLine(LineReceiver& lines) {
  for (;;) {
    if (position_ == length_ && !readBlock()) {
      if (!readError_.failed()) lines.take({}, true);
      return false;
    }
    const std::size_t end = scan_.lineEnd(block_.data(), position_);
    const std::string_view text(reinterpret_cast<const char*>(block_.data() + position_),
                                end - position_);
    if (end == length_) {  // the line goes on in the next block, if there is one
      lines.take(text, false);
      position_ = end;
      continue;
    }
    position_ = end + 1;
    const std::uint8_t byte = block_[end];
    if (byte == '\0') {
      endedByNul_ = true;
      lines.take(text, true);
      closeFile();
      return false;
    }
    place_ = {.beforeFirstCharacter = true, .lineHasBytes = false, .afterCr = byte == '\r'};
    lines.take(text, true);
    return true;
  }
}
