#include "os/posix/new_file.h"

#include <errno.h>
#include <fcntl.h>

#include <chrono>
#include <random>

#include "os/temporary_name.h"

namespace {
// How many temporary names are tried before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;
}  // namespace

int takeTemporaryName(const EditFile& file, NewFile& created,
                      const std::function<int(const char* name)>& take) {
  // Seeded from the clock and an address (which address-space randomisation
  // moves): hard to foresee, and unable to fail. A clash is harmless (O_EXCL).
  std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      reinterpret_cast<std::uintptr_t>(&created));
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = temporaryName(file.name, random());
    errno = 0;
    if (take(name.c_str()) >= 0) {
      created.name = name;
      return 0;
    }
    if (errno != EEXIST) return lastError();
  }
  return EEXIST;
}

int createNamedFile(const OsCalls& calls, const EditFile& file, NewFile& created, mode_t mode) {
  return takeTemporaryName(file, created, [&](const char* name) {
    return created.fd = calls.openat(file.folder, name,
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  });
}

int openFolderForReading(const OsCalls& calls, const EditFile& file) {
  return calls.openat(file.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

void syncFolder(const OsCalls& calls, const EditFile& file) {
  const int fd = openFolderForReading(calls, file);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}
