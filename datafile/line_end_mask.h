// The line ends among 64 bytes, found at once: bit i of the mask is set when byte
// i is CR, LF or NUL. Finding them a window at a time, rather than byte by byte
// from each line's start, keeps the cost of a line to a few instructions.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kMaskedBytes = 64;

// With SSE2 where the machine has it (every x86-64 does), else in plain code.
std::uint64_t lineEndMask(const std::uint8_t* bytes);

// In plain code, a word of eight bytes at a time.
std::uint64_t portableLineEndMask(const std::uint8_t* bytes);
