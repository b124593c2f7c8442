/*
 * Writes a whole buffer, carrying on after short and interrupted writes, and returns 0 or the
 * error that stopped it.
 */
#include "runtime/write_all.h"

#include <errno.h>

int writeAll(const OsCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastError();
    // Without this, a write that takes nothing would be repeated forever.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}
