/*
 * Inspects the bytes a read has brought, then hands its result on unchanged.
 */
#include "app/encoding_watch.h"

#include <algorithm>

namespace {
constexpr std::size_t kStartLength = 3;
}  // namespace

SysResult<std::size_t> EncodingWatch::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const SysResult<std::size_t> read = ForwardingSystem::read(file, buffer);
  if (!read.ok()) return read;
  const std::span<const std::uint8_t> bytes = buffer.first(read.value);
  // Short reads add up: after reads of 1 and 5 bytes, start_ holds three.
  for (std::size_t i = 0; i < bytes.size() && start_.size() < kStartLength; ++i)
    start_ += static_cast<char>(bytes[i]);
  sawNul_ = sawNul_ || std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
  return read;
}
