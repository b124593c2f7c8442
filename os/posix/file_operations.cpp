// The file operations of the write policy on a POSIX host, each a call or two
// relative to the folder that the edit file's handle holds open.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>

#include "os/platform.h"
#include "os/posix/metadata_carry.h"
#include "os/posix/name_lookup.h"
#include "os/posix/owned_descriptor.h"
#include "os/posix/system.h"

namespace {

SysResult<> outcomeOf(int result) {
  if (result != 0) return {{}, systemError(lastError())};
  return {};
}

// The error of the call that just failed, of the kind `kind` when it is one of
// `numbers`.
SystemError errorOf(std::initializer_list<int> numbers, SystemError::Kind kind) {
  const int error = lastError();
  for (const int number : numbers) {
    if (error == number) return systemError(error).as(kind);
  }
  return systemError(error);
}

// Where a name cannot be renamed over, because a file is mounted on it (as
// container volumes are) or it lies on another mount.
constexpr std::initializer_list<int> kRenameRefused = {EBUSY, EXDEV};

}  // namespace

std::string PosixSystem::editName(FileHandle edit) {
  return editFile(edit).name;
}

std::string PosixSystem::loadedBytes(FileHandle edit) {
  return editFile(edit).loaded;
}

FileIdentity PosixSystem::loadedIdentity(FileHandle edit) {
  return editFile(edit).identity;
}

SysResult<FileFacts> PosixSystem::facts(FileHandle file) {
  struct stat info;
  errno = 0;
  if (calls_.fstat(file, &info) != 0) return {{}, systemError(lastError())};
  return {{identityOf(info), static_cast<std::uint32_t>(info.st_nlink)}, {}};
}

SysResult<FileIdentity> PosixSystem::identityAt(FileHandle edit, const std::string& name) {
  struct stat info;
  errno = 0;
  if (calls_.fstatat(editFile(edit).folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return {{}, systemError(lastError())};
  return {identityOf(info), {}};
}

SysResult<FileHandle> PosixSystem::openForWriting(FileHandle edit) {
  const EditFile& file = editFile(edit);
  errno = 0;
  const int fd = calls_.openat(file.folder, file.name.c_str(),
                               O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  // ELOOP: O_NOFOLLOW met a symbolic link that was put in the file's place.
  if (fd < 0) return {-1, errorOf({ELOOP}, SystemError::Kind::fileReplaced)};
  return {fd, {}};
}

SysResult<FileHandle> PosixSystem::create(FileHandle edit, const std::string& name) {
  errno = 0;
  const int fd = calls_.openat(editFile(edit).folder, name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) return {fd, {}};
  if (errno == EEXIST) return {-1, systemError(EEXIST).as(SystemError::Kind::exists)};
  return {-1, errorOf({EACCES, EPERM, EROFS}, SystemError::Kind::refused)};
}

SysResult<std::size_t> PosixSystem::writeAt(FileHandle file, std::uint64_t offset,
                                            std::span<const std::uint8_t> bytes) {
  for (;;) {
    errno = 0;
    const ssize_t n = calls_.pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n >= 0) return {static_cast<std::size_t>(n), {}};
    if (errno != EINTR) return {0, systemError(lastError())};
  }
}

SysResult<> PosixSystem::flush(FileHandle file) {
  errno = 0;
  return outcomeOf(calls_.fsync(file));
}

SysResult<bool> PosixSystem::carryMetadata(FileHandle from, FileHandle to, bool times) {
  return {::carryMetadata(calls_, from, to, times), {}};
}

SysResult<> PosixSystem::carryMode(FileHandle from, FileHandle to) {
  struct stat info;
  errno = 0;
  if (calls_.fstat(from, &info) != 0) return {{}, systemError(lastError())};
  errno = 0;
  return outcomeOf(calls_.fchmod(to, info.st_mode & 0777));
}

SysResult<> PosixSystem::renameToFree(FileHandle edit, const std::string& from,
                                      const std::string& to) {
  const int folder = editFile(edit).folder;
  errno = 0;
  int done = calls_.renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
  // ENOSYS or EINVAL: no such rename on this system or file system; the name is
  // looked at, and renamed over only while it is free, which leaves a moment.
  if (done != 0 && (errno == ENOSYS || errno == EINVAL)) {
    struct stat info;
    errno = 0;
    if (calls_.fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
      errno = EEXIST;
    else if (errno == ENOENT)
      done = calls_.renameat(folder, from.c_str(), folder, to.c_str());
  }
  if (done == 0) return {};
  if (errno == EEXIST) return {{}, systemError(EEXIST).as(SystemError::Kind::exists)};
  return {{}, systemError(lastError())};
}

SysResult<> PosixSystem::rename(FileHandle edit, const std::string& from, const std::string& to) {
  const int folder = editFile(edit).folder;
  errno = 0;
  if (calls_.renameat(folder, from.c_str(), folder, to.c_str()) == 0) return {};
  return {{}, errorOf(kRenameRefused, SystemError::Kind::refused)};
}

SysResult<> PosixSystem::link(FileHandle edit, const std::string& existing,
                              const std::string& newName) {
  const int folder = editFile(edit).folder;
  errno = 0;
  if (calls_.linkat(folder, existing.c_str(), folder, newName.c_str(), 0) == 0) return {};
  if (errno == EEXIST) return {{}, nameTakenError()};
  // EPERM: a file system without hard links, or one that bars this user's link
  // (fs.protected_hardlinks); EMLINK: a file with all the links it may have.
  return {{}, errorOf({EPERM, EMLINK, EOPNOTSUPP}, SystemError::Kind::unsupported)};
}

SysResult<> PosixSystem::exchange(FileHandle edit, const std::string& first,
                                  const std::string& second) {
  const int folder = editFile(edit).folder;
  errno = 0;
  if (calls_.renameat2(folder, first.c_str(), folder, second.c_str(), RENAME_EXCHANGE) == 0)
    return {};
  // ENOSYS or EINVAL: no exchange on this system or file system.
  if (errno == ENOSYS || errno == EINVAL)
    return {{}, systemError(errno).as(SystemError::Kind::unsupported)};
  return {{}, errorOf(kRenameRefused, SystemError::Kind::refused)};
}

SysResult<> PosixSystem::remove(FileHandle edit, const std::string& name) {
  errno = 0;
  return outcomeOf(calls_.unlinkat(editFile(edit).folder, name.c_str(), 0));
}

SysResult<std::vector<std::string>> PosixSystem::listFolder(FileHandle edit) {
  EditFile& file = editFiles_.at(edit);
  // Listed under the lock, the names of a run's files are as they were then.
  if (file.folderNames) {
    std::vector<std::string> names = std::move(*file.folderNames);
    file.folderNames.reset();
    return {std::move(names), {}};
  }
  return listNames(calls_, file.folder);
}

void PosixSystem::flushFolder(FileHandle edit) {
  const OwnedDescriptor folder(
      calls_, calls_.openat(editFile(edit).folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (folder.isOpen()) calls_.fsync(folder.get());
}

SysResult<FileHandle> PosixSystem::lockNewFile(FileHandle file) {
  errno = 0;
  OwnedDescriptor held(calls_, calls_.fcntl(file, F_DUPFD_CLOEXEC, 0));
  if (!held.isOpen()) return {-1, systemError(lastError())};
  errno = 0;
  if (calls_.flock(held.get(), LOCK_EX | LOCK_NB) != 0) return {-1, systemError(lastError())};
  return {held.release(), {}};
}
