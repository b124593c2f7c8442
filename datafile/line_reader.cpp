/*
 * Feeds a LineReceiver from a file, one block at a time: blocks are read first, and mapped windows
 * take over when the file proves longer. readLines repeats readUpToASettingLine, where the scan
 * passes over lines that set nothing and stops at one that does, which takeSettingLine hands on in
 * pieces. bytes_, position_ and length_ describe the block in hand, and place_ carries the
 * position within a line across blocks. A NUL, a read error or the end of the file stops it.
 */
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

// Reads leave the last kMaskedBytes of block_ unfilled, so looking at that many bytes at once near
// the end of the data stays inside it. A block size of 0 is raised to 1, because a read of no
// bytes would pass for the end of the file.
LineReader::LineReader(SystemServices& system, OwnedFile file, std::size_t blockSize,
                       const LineScan& scan, std::size_t windowSize)
    : system_(system),
      file_(std::move(file)),
      scan_(scan),
      windowSize_(windowSize),
      block_(std::max<std::size_t>(blockSize, 1) + kMaskedBytes),
      bytes_(block_.data()) {}

bool LineReader::readNul() const {
  return endedByNul_ || std::memchr(bytes_, 0, length_) != nullptr;
}

void LineReader::closeFile() {
  if (!file_.isOpen()) return;
  mapped_.reset();
  file_ = OwnedFile();
  // An empty block from now on: nothing after a NUL is read.
  bytes_ = block_.data();
  position_ = length_ = 0;
}

// The mapping must be asked before closeFile drops it. A NUL past the mapped file's end is not
// counted as one the file holds.
void LineReader::endAtNul(std::size_t at) {
  endedByNul_ = !(mapped_ && mapped_->isPastTheEnd(at));
  closeFile();
}

// The size is asked for once at most, and only after a block that came full; a shorter one means
// reading goes on.
bool LineReader::mapsTheRest() {
  if (mapped_ || mappingTried_ || length_ < block_.size() - kMaskedBytes)
    return mapped_.has_value();
  mappingTried_ = true;
  // A regular file that lies beyond the first block (not one of the system's
  // files of size 0 that only reading shows).
  const std::optional<std::uint64_t> size = system_.mappableSize(file_.handle());
  if (size && *size > bytesRead_)
    mapped_.emplace(system_, file_.handle(), bytesRead_, *size, windowSize_);
  return mapped_.has_value();
}

SysResult<std::span<const std::uint8_t>> LineReader::readNextBlock() {
  // A short read ends the file only when nothing more comes: pipes deliver in
  // pieces.
  const SysResult<std::size_t> read =
      system_.read(file_.handle(), std::span(block_).first(block_.size() - kMaskedBytes));
  if (!read.ok()) return {{}, read.error};
  bytesRead_ += read.value;
  return {std::span<const std::uint8_t>(block_.data(), read.value), {}};
}

bool LineReader::readBlock() {
  if (!file_.isOpen()) return false;
  SysResult<std::span<const std::uint8_t>> block =
      mapsTheRest() ? mapped_->next() : readNextBlock();
  // mappingTried_ stays set, so the mapping is not tried again.
  if (!block.ok() && mapped_ && !mapped_->mappedAny()) {
    // A file that cannot be mapped after all is read on from where the reads
    // stopped.
    mapped_.reset();
    block = readNextBlock();
  }
  if (!block.ok()) {
    readError_ = std::move(block.error);
    closeFile();
    return false;
  }
  bytes_ = block.value.data();
  position_ = 0;
  length_ = block.value.size();
  if (length_ == 0) {
    closeFile();
    return false;
  }
  // The first bytes of the file are gathered across blocks: with blocks of two bytes, two are
  // added from the first and one from the second.
  const std::size_t startBytes = std::min(kUtf8ByteOrderMark.size() - fileStart_.size(), length_);
  fileStart_.append(reinterpret_cast<const char*>(bytes_), startBytes);
  return true;
}

SysResult<> LineReader::readLines(LineReceiver& lines) {
  while (readUpToASettingLine(lines)) {
  }
  return {{}, readError_};
}

void LineReader::tellPassedLines(LineReceiver& lines) {
  // The count is cleared as it is told, so no line is told twice. It has to go out before the
  // pieces of a setting line to keep the file's order.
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
    // The mark may have used up the block; the next round then reads another.
    if (position_ == length_) return true;
  }
  const ScanStop stop = scan_.scan(bytes_, position_, length_, place_);
  passedLines_ += stop.linesEnded;
  position_ = stop.at;
  switch (stop.kind) {
    case ScanStop::blockEnd:
      return true;
    case ScanStop::nul:
      if (stop.lineHasBytes) ++passedLines_;
      endAtNul(position_);
      tellPassedLines(lines);
      return false;
    case ScanStop::settingLine:
      break;
  }
  tellPassedLines(lines);
  if (!stop.lineHasBytes && bytes_[position_] == kEndOfFileMark && !holdEndOfFileMarks(lines))
    return false;
  return takeSettingLine(lines);
}

// True means that part of a mark was handed on as the start of a line, which the caller must
// finish. The bytes may lie in a block already replaced, so they are given from the constant.
bool LineReader::passByteOrderMark(LineReceiver& lines) {
  std::size_t matched = 0;
  while (matched < kUtf8ByteOrderMark.size() && (position_ < length_ || readBlock()) &&
         bytes_[position_] == static_cast<std::uint8_t>(kUtf8ByteOrderMark[matched])) {
    ++position_;
    ++matched;
  }
  // The start of a mark and then something else is text.
  if (matched == 0 || matched == kUtf8ByteOrderMark.size()) return false;
  lines.take(kUtf8ByteOrderMark.substr(0, matched), false);
  return true;
}

// The marks are counted, not kept, as a run of them can span blocks. If the file or a NUL follows
// them, none is handed on; if other text does, they belong to the line, and 150 go out as 64, 64
// and 22.
bool LineReader::holdEndOfFileMarks(LineReceiver& lines) {
  std::size_t held = 0;
  for (;;) {
    if (position_ == length_ && !readBlock()) return false;
    const auto* start = bytes_ + position_;
    const auto* end = bytes_ + length_;
    const auto* other =
        std::find_if(start, end, [](std::uint8_t b) { return b != kEndOfFileMark; });
    held += static_cast<std::size_t>(other - start);
    position_ = static_cast<std::size_t>(other - bytes_);
    if (other != end) break;
  }
  if (bytes_[position_] == '\0') {
    endAtNul(position_);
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
      // The file ended inside the line, so an empty last piece completes it. After a read error
      // the line is left incomplete.
      if (!readError_.failed()) lines.take({}, true);
      return false;
    }
    const std::size_t end = scan_.lineEnd(bytes_, position_, length_);
    const std::string_view text(reinterpret_cast<const char*>(bytes_ + position_), end - position_);
    if (end == length_) {  // the line goes on in the next block, if there is one
      // The text points into the current block and holds only until the next readBlock.
      lines.take(text, false);
      position_ = end;
      continue;
    }
    position_ = end + 1;
    const std::uint8_t byte = bytes_[end];
    if (byte == '\0') {
      // The text must be taken before endAtNul, which closes the file and drops the mapping that
      // the text may point into.
      lines.take(text, true);
      endAtNul(end);
      return false;
    }
    // The next scan starts on a fresh line, and afterCr lets it know an LF that belongs to this
    // line's CR.
    place_ = {.beforeFirstCharacter = true, .lineHasBytes = false, .afterCr = byte == '\r'};
    lines.take(text, true);
    return true;
  }
}
