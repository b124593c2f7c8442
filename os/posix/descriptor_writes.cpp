/*
 * Stores a whole buffer by repeated writes: writeOnce gets one call past interruptions, and
 * writeEvery hands it the bytes still to go.
 */
#include "os/posix/descriptor_writes.h"

#include <errno.h>

namespace {

// One write of `call(data, count)`, made again when a signal interrupted it.
template <class Call>
WriteOutcome writeOnce(std::string_view rest, Call call) {
  for (;;) {
    errno = 0;
    const ssize_t written = call(rest.data(), rest.size());
    if (written >= 0) return {static_cast<std::size_t>(written), 0};
    // An interrupted call stored nothing, so the same bytes go again; another error ends this
    // attempt with 0 stored.
    if (errno != EINTR) return {0, lastError()};
  }
}

}  // namespace

int writeAll(const OsCalls& calls, int fd, std::string_view bytes) {
  return writeEvery(bytes, ENOSPC,
                    [&](std::string_view rest, std::size_t) {
                      return writeOnce(rest, [&](const char* data, std::size_t count) {
                        return calls.write(fd, data, count);
                      });
                    })
      .error;
}
