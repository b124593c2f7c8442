/*
 * Repeats single writes until the buffer is stored, keeping the count of bytes stored beside any
 * error so that a caller can undo a partial write.
 */
#include "writeback/whole_writes.h"

#include "os/platform.h"

WholeWrite writeWhole(SystemServices& system, FileHandle file,
                      std::span<const std::uint8_t> bytes) {
  WholeWrite outcome;
  while (outcome.stored < bytes.size()) {
    const SysResult<std::size_t> part =
        system.writeAt(file, outcome.stored, bytes.subspan(outcome.stored));
    if (!part.ok()) {
      outcome.error = part.error;
      return outcome;
    }
    if (part.value == 0) {
      outcome.error = noRoomError();
      return outcome;
    }
    outcome.stored += part.value;
  }
  return outcome;
}

WholeWrite writeWholeAndFlush(SystemServices& system, FileHandle file,
                              std::span<const std::uint8_t> bytes) {
  WholeWrite outcome = writeWhole(system, file, bytes);
  // A failed flush leaves stored at the full count, since the bytes had been written.
  if (outcome.ok()) outcome.error = system.flush(file).error;
  return outcome;
}

// Borrows the text's storage, which must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
