/*
 * Walks a file from an offset to a size fixed at construction, giving out blocks that lie in
 * mapped memory, except the last bytes, which are copied to tail_. At most one window is mapped at
 * a time, so each call of next() ends the life of the mapped block before it. An empty block
 * without an error means the end.
 */
#include "datafile/mapped_blocks.h"

#include <algorithm>
#include <cstring>

// A window size of 0 becomes 1, since an empty block would pass for the end.
MappedBlocks::MappedBlocks(SystemServices& system, FileHandle file, std::uint64_t offset,
                           std::uint64_t size, std::size_t windowSize)
    : system_(system),
      file_(file),
      windowSize_(std::max<std::size_t>(windowSize, 1)),
      size_(size),
      offset_(offset) {}

MappedBlocks::~MappedBlocks() {
  release();
}

void MappedBlocks::release() {
  if (window_.bytes == nullptr) return;
  system_.unmapWindow(window_);
  window_ = {};
}

SysResult<> MappedBlocks::map(std::uint64_t offset, std::uint64_t end) {
  release();
  SysResult<MappedWindow> mapped =
      system_.mapWindow(file_, offset, static_cast<std::size_t>(end - offset));
  if (!mapped.ok()) return {{}, mapped.error};
  window_ = mapped.value;
  windowStart_ = offset;
  mappedAny_ = true;
  return {};
}

SysResult<std::span<const std::uint8_t>> MappedBlocks::next() {
  blockStart_ = offset_;
  if (offset_ >= size_) {
    release();
    return {};
  }
  const std::uint64_t rest = size_ - offset_;
  // With kMaskedBytes at 64, offset 136 and size 200, a window mapped from 104 to 200 already
  // holds the rest, which is copied from its byte 32.
  if (rest <= kMaskedBytes) {
    // The last bytes, copied from the window that holds them, with room after them.
    if (window_.bytes == nullptr || windowStart_ + window_.size != size_) {
      if (SysResult<> mapped = map(offset_, size_); !mapped.ok()) return {{}, mapped.error};
    }
    const auto count = static_cast<std::size_t>(rest);
    std::memcpy(tail_.data(), window_.bytes + (offset_ - windowStart_), count);
    release();
    offset_ = size_;
    return {std::span<const std::uint8_t>(tail_.data(), count), {}};
  }
  // A window, and the next kMaskedBytes mapped behind it; the last window leaves
  // its last kMaskedBytes for the copy.
  const std::uint64_t length = std::min<std::uint64_t>(windowSize_, rest - kMaskedBytes);
  if (SysResult<> mapped = map(offset_, offset_ + length + kMaskedBytes); !mapped.ok())
    return {{}, mapped.error};
  offset_ += length;
  return {std::span<const std::uint8_t>(window_.bytes, static_cast<std::size_t>(length)), {}};
}

// Asks for the size anew, `at` counting from the block last given out: in a block from 12, byte 0
// is past the end once the file is cut to 12. An unknown size counts as past it.
bool MappedBlocks::isPastTheEnd(std::size_t at) {
  const std::optional<std::uint64_t> size = system_.mappableSize(file_);
  return !size || *size <= blockStart_ + at;
}
