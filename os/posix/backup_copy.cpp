#include "os/posix/backup_copy.h"

#include <errno.h>

#include "os/posix/descriptor_writes.h"
#include "os/posix/new_file.h"

int keepBackupCopy(const OsCalls& calls, const EditFile& file, const std::string& suffix) {
  struct stat old;
  errno = 0;
  if (calls.fstat(file.fd, &old) != 0) return lastError();
  NewFile created;
  if (const int error = createNamedFile(calls, file, created, old.st_mode & 0777)) return error;
  int error = writeAll(calls, created.fd, file.loaded);
  errno = 0;
  if (error == 0 && calls.fsync(created.fd) != 0) error = lastError();
  errno = 0;
  if (calls.close(created.fd) != 0 && error == 0) error = lastError();
  const std::string backup = file.name + suffix;
  errno = 0;
  if (error == 0 &&
      calls.renameat(file.folder, created.name.c_str(), file.folder, backup.c_str()) != 0)
    error = lastError();
  if (error != 0) {
    calls.unlinkat(file.folder, created.name.c_str(), 0);
    return error;
  }
  syncFolder(calls, file);
  return 0;
}
