// MappedBlocks: the rest of a regular file as blocks that lie where the system
// mapped the file, so that no read copies it: a window of a few megabytes at a
// time, released before the next is mapped, so that what the reading holds in
// memory does not grow with the file.
//
// Each block is followed by at least kMaskedBytes - 1 bytes that may be read,
// as the line scan needs: a window is mapped with the first bytes of the next
// one behind it, and the file's last bytes come as a copy with room after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "datafile/window_masks.h"
#include "os/system.h"

class MappedBlocks {
 public:
  static constexpr std::size_t kDefaultWindowSize = 2 * 1024 * 1024;

  // The bytes of `file` from `offset` to `size`, its size when the mapping
  // began; `windowSize`: the most bytes of a block, at least 1.
  MappedBlocks(SystemServices& system, FileHandle file, std::uint64_t offset, std::uint64_t size,
               std::size_t windowSize);
  ~MappedBlocks();

  MappedBlocks(const MappedBlocks&) = delete;
  MappedBlocks& operator=(const MappedBlocks&) = delete;

  // The next block, empty at the file's end; or the failure of its mapping.
  SysResult<std::span<const std::uint8_t>> next();

  // Whether a window was mapped: when the first mapping fails, the file is one
  // that the system cannot map after all.
  bool mappedAny() const { return mappedAny_; }

  // Whether byte `at` of the last block lies at or past the file's end as it is
  // now: someone cut the file short, and the bytes there read as 0 are no NUL.
  bool isPastTheEnd(std::size_t at);

 private:
  // Maps [offset, end) of the file as the window.
  SysResult<> map(std::uint64_t offset, std::uint64_t end);
  void release();

  SystemServices& system_;
  FileHandle file_;
  std::size_t windowSize_;
  std::uint64_t size_;
  // Where the next block starts, and where the last one started.
  std::uint64_t offset_;
  std::uint64_t blockStart_ = 0;
  MappedWindow window_;
  bool mappedAny_ = false;
  std::uint64_t windowStart_ = 0;
  // The file's last bytes, and room after them.
  std::array<std::uint8_t, 2 * kMaskedBytes> tail_{};
};
