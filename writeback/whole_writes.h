// Writing a whole buffer to an open file through the seam's single writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "os/system.h"

// How far a whole write got.
struct WholeWrite {
  // The bytes stored, from the buffer's start.
  std::size_t stored = 0;
  SystemError error;
  bool ok() const { return !error.failed(); }
};

// Writes every byte of `bytes` to `file` from its start, a write after each
// short one. A write that stores nothing fails as a full disk does, so that no
// write goes round for ever.
WholeWrite writeWhole(SystemServices& system, FileHandle file, std::span<const std::uint8_t> bytes);

// The same, then the file flushed.
WholeWrite writeWholeAndFlush(SystemServices& system, FileHandle file,
                              std::span<const std::uint8_t> bytes);

// The bytes of a text, for writing.
std::span<const std::uint8_t> bytesOf(std::string_view text);
