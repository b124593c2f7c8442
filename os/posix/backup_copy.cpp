/*
 * Writes the loaded bytes to a temporary file in the edited file's folder, syncs it, then renames
 * it to the backup name, so a failed write leaves an earlier backup untouched. The result is 0 or
 * an error number.
 */
#include "os/posix/backup_copy.h"

#include <errno.h>
#include <fcntl.h>

#include <chrono>
#include <random>

#include "os/posix/descriptor_writes.h"
#include "os/temporary_name.h"

namespace {
// How many temporary names are tried before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;
}  // namespace

int keepBackupCopy(const OsCalls& calls, const EditFile& file, const std::string& suffix) {
  struct stat old;
  errno = 0;
  if (calls.fstat(file.fd, &old) != 0) return lastError();
  std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string name;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    name = temporaryName(file.name, random());
    errno = 0;
    // O_EXCL makes a taken name fail with EEXIST, which alone leads to another try. The mask keeps
    // only permission bits: 0100644 gives 0644, less the umask.
    fd = calls.openat(file.folder, name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old.st_mode & 0777);
    if (fd < 0 && errno != EEXIST) return lastError();
  }
  if (fd < 0) return EEXIST;
  int error = writeAll(calls, fd, file.loaded);
  errno = 0;
  if (error == 0 && calls.fsync(fd) != 0) error = lastError();
  errno = 0;
  // Closed even after a failure, but the first error is the one kept.
  if (calls.close(fd) != 0 && error == 0) error = lastError();
  const std::string backup = file.name + suffix;
  errno = 0;
  if (error == 0 && calls.renameat(file.folder, name.c_str(), file.folder, backup.c_str()) != 0)
    error = lastError();
  if (error != 0) {
    calls.unlinkat(file.folder, name.c_str(), 0);
    return error;
  }
  // Syncing the folder makes the rename durable; failure here is ignored because the backup is
  // already in place.
  const int folder = calls.openat(file.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder >= 0) {
    calls.fsync(folder);
    calls.close(folder);
  }
  return 0;
}
