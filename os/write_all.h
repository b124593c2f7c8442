// Writing a whole buffer by writes that may each store only a part of it, the
// same way on every system.
#pragma once

#include <cstddef>
#include <string_view>

// How far a write of a whole buffer got, or what one write of a part stored.
struct WriteOutcome {
  // The bytes stored, from the buffer's start.
  std::size_t stored = 0;
  // 0, or the system's error number of the write that failed.
  int error = 0;
};

// Writes every byte of `bytes` through `write(rest, done)`, which stores a first
// part of `rest`, the bytes from `done` on, and says how many it stored or why
// it failed. A write that stores nothing ends the whole with `noRoom`, so that a
// full disk cannot make it go round for ever.
template <class Write>
WriteOutcome writeEvery(std::string_view bytes, int noRoom, Write write) {
  WriteOutcome outcome;
  while (outcome.stored < bytes.size()) {
    const WriteOutcome part = write(bytes.substr(outcome.stored), outcome.stored);
    if (part.error != 0 || part.stored == 0) {
      outcome.error = part.error != 0 ? part.error : noRoom;
      break;
    }
    outcome.stored += part.stored;
  }
  return outcome;
}
