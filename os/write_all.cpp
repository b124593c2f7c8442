/*
 * Repeats a system write until the whole buffer is stored or a write fails, moving on each time by
 * what was stored. One public function writes at the descriptor's own position, the other at an
 * offset that grows with the bytes done.
 */
#include "os/write_all.h"

#include <errno.h>

namespace {

// `write(data, count, done)` stores from `done` bytes into the buffer on.
template <class Write>
WriteOutcome writeEvery(std::string_view bytes, Write write) {
  WriteOutcome outcome;
  while (outcome.stored < bytes.size()) {
    // An EINTR left by an earlier call would otherwise make a failed write look interrupted and
    // repeat it.
    errno = 0;
    const ssize_t written =
        write(bytes.data() + outcome.stored, bytes.size() - outcome.stored, outcome.stored);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no error number, so it is reported as a full disk.
    if (written <= 0) {
      outcome.error = written == 0 ? ENOSPC : lastError();
      break;
    }
    outcome.stored += static_cast<std::size_t>(written);
  }
  return outcome;
}

}  // namespace

// The caller learns the error only, not how many bytes were stored before it.
int writeAll(const OsCalls& calls, int fd, std::string_view bytes) {
  return writeEvery(bytes, [&](const char* data, std::size_t count,
                               std::size_t) { return calls.write(fd, data, count); })
      .error;
}

WriteOutcome writeAllAt(const OsCalls& calls, int fd, std::string_view bytes, off_t offset) {
  return writeEvery(bytes, [&](const char* data, std::size_t count, std::size_t done) {
    return calls.pwrite(fd, data, count, offset + static_cast<off_t>(done));
  });
}
