#include "runtime/file_replacement.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>

#include <memory>

#include "runtime/write_all.h"

namespace {

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

int writeInPlace(const OsCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
  if (const int error = writeAll(calls, fd, asText(bytes))) return error;
  return calls.fsync(fd) == 0 ? 0 : lastError();
}

// Makes the rename durable where it can. It is done by then: a folder that cannot
// be opened (no read permission) or flushed does not undo it.
void syncDirectory(const OsCalls& calls, const std::string& directory) {
  const int fd = calls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the new file next to `target` and renames it over `target`.
int replaceByRename(const OsCalls& calls, int fd, const std::string& target, const struct stat& old,
                    std::span<const std::uint8_t> bytes) {
  const std::string directory = directoryOf(target);
  std::string temporary = directory + "/." + target.substr(target.rfind('/') + 1) + ".XXXXXX";
  const int newFd = calls.mkstemp(temporary.data());
  if (newFd < 0) {
    const int error = lastError();
    const bool cannotCreateHere = error == EACCES || error == EPERM || error == EROFS;
    return cannotCreateHere ? writeInPlace(calls, fd, bytes) : error;
  }
  int error = writeAll(calls, newFd, asText(bytes));
  if (error == 0 && calls.fchmod(newFd, old.st_mode & 07777) != 0) error = lastError();
  // Keeping the owner is only possible with the right to give files away.
  if (error == 0) calls.fchown(newFd, old.st_uid, old.st_gid);
  if (error == 0 && calls.fsync(newFd) != 0) error = lastError();
  if (calls.close(newFd) != 0 && error == 0) error = lastError();
  if (error == 0 && calls.rename(temporary.c_str(), target.c_str()) != 0) error = lastError();
  if (error != 0) {
    calls.unlink(temporary.c_str());
    return error;
  }
  syncDirectory(calls, directory);
  return 0;
}

}  // namespace

int replaceFileContents(const OsCalls& calls, int fd, const std::string& path,
                        std::span<const std::uint8_t> bytes) {
  struct stat old;
  if (calls.fstat(fd, &old) != 0) return lastError();
  const std::unique_ptr<char, decltype(&free)> target(calls.realpath(path.c_str(), nullptr), &free);
  if (!target) return lastError();
  return replaceByRename(calls, fd, target.get(), old, bytes);
}
