#include "os/posix/file_replacement.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "os/posix/descriptor_writes.h"
#include "os/posix/signal_block.h"
#include "os/temporary_name.h"

namespace {

// Not an error number: the new file cannot carry everything the old one has, so
// the file is written in place.
constexpr int kInPlace = -1;
// How many temporary names are tried before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;
// Where an unnamed file is found by a name, for linkat without privilege.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The folder opened for listing and flushing, or -1 where it cannot be read.
int openForReading(const OsCalls& calls, const EditFile& file) {
  return calls.openat(file.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

// Removes the temporary files of this edit file that killed runs left.
void removeLeftovers(const OsCalls& calls, const EditFile& file) {
  const int fd = openForReading(calls, file);
  if (fd < 0) return;
  DIR* dir = calls.fdopendir(fd);
  if (dir == nullptr) {
    calls.close(fd);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = calls.readdir(dir)) {
    if (isTemporaryOf(entry->d_name, file.name)) leftovers.emplace_back(entry->d_name);
  }
  calls.closedir(dir);
  for (const std::string& name : leftovers)
    calls.unlinkat(file.folder, name.c_str(), 0);
}

// Makes the rename durable where it can. It is done by then: a folder that cannot
// be read or flushed does not undo it.
void syncFolder(const OsCalls& calls, const EditFile& file) {
  const int fd = openForReading(calls, file);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}

// Reads a value of the size that `get(nullptr, 0)` reports, again when it grew
// meanwhile.
CallResult<std::string> readSized(const std::function<ssize_t(char*, std::size_t)>& get) {
  for (;;) {
    errno = 0;
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return {{}, lastError()};
    std::string value(static_cast<std::size_t>(size), '\0');
    errno = 0;
    const ssize_t n = get(value.data(), value.size());
    if (n >= 0) {
      value.resize(static_cast<std::size_t>(n));
      return {value, 0};
    }
    if (errno != ERANGE) return {{}, lastError()};
  }
}

// The names of a file's extended attributes, sorted; none on a file system that
// has none.
CallResult<std::vector<std::string>> attributeNames(const OsCalls& calls, int fd) {
  const CallResult<std::string> list =
      readSized([&](char* names, std::size_t size) { return calls.flistxattr(fd, names, size); });
  if (list.error == ENOTSUP) return {};
  if (!list.ok()) return {{}, list.error};
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.value.size();) {
    const std::size_t end = list.value.find('\0', start);
    names.push_back(list.value.substr(start, end - start));
    start = end == std::string::npos ? list.value.size() : end + 1;
  }
  std::sort(names.begin(), names.end());
  return {names, 0};
}

// True when `to` ends up with exactly the extended attributes of `from`.
bool copyAttributes(const OsCalls& calls, int from, int to) {
  const CallResult<std::vector<std::string>> names = attributeNames(calls, from);
  if (!names.ok()) return false;
  for (const std::string& name : names.value) {
    const CallResult<std::string> value = readSized([&](char* data, std::size_t size) {
      return calls.fgetxattr(from, name.c_str(), data, size);
    });
    if (!value.ok()) return false;
    if (calls.fsetxattr(to, name.c_str(), value.value.data(), value.value.size(), 0) != 0)
      return false;
  }
  const CallResult<std::vector<std::string>> carried = attributeNames(calls, to);
  return carried.ok() && carried.value == names.value;
}

// True when the new file `fd` could be given everything of the old one `old`
// (read through `oldFd`): the owner and group first, as a change of owner clears
// the set-user-ID and set-group-ID bits, then the whole mode, then the extended
// attributes; the result is checked, since a system may drop a bit silently.
bool carriesEverything(const OsCalls& calls, int oldFd, const struct stat& old, int fd) {
  if (calls.fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  if (calls.fchmod(fd, old.st_mode & 07777) != 0) return false;
  if (!copyAttributes(calls, oldFd, fd)) return false;
  struct stat now;
  if (calls.fstat(fd, &now) != 0) return false;
  return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A new file beside the edit file, and the name it has there (none yet when it was
// made without one).
struct NewFile {
  int fd = -1;
  std::string name;
};

// Tries temporary names for the new file until `take(name)` succeeds or fails
// with another error than EEXIST. Returns 0 or the error number.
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

int createNamedFile(const OsCalls& calls, const EditFile& file, NewFile& created) {
  return takeTemporaryName(file, created, [&](const char* name) {
    return created.fd = calls.openat(file.folder, name,
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
}

// Gives the unnamed new file its temporary name, just before the rename.
int nameUnnamedFile(const OsCalls& calls, const EditFile& file, NewFile& created) {
  const std::string path = kOwnDescriptors + std::to_string(created.fd);
  return takeTemporaryName(file, created, [&](const char* name) {
    return calls.linkat(AT_FDCWD, path.c_str(), file.folder, name, AT_SYMLINK_FOLLOW);
  });
}

int inPlaceWhereCreationIsRefused(int error) {
  return error == EACCES || error == EPERM || error == EROFS ? kInPlace : error;
}

// Makes the new file: without a name where the system offers that, else under a
// temporary name. Returns 0, kInPlace where the folder lets no file be created,
// or the error number.
int createNewFile(const OsCalls& calls, const EditFile& file, NewFile& created) {
#ifdef O_TMPFILE
  struct stat descriptors;
  if (calls.fstatat(AT_FDCWD, kOwnDescriptors, &descriptors, 0) == 0) {
    errno = 0;
    created.fd = calls.openat(file.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (created.fd >= 0) return 0;
    const int error = lastError();
    // A system or file system without unnamed files says so in one of these ways.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
      return inPlaceWhereCreationIsRefused(error);
  }
#endif
  return inPlaceWhereCreationIsRefused(createNamedFile(calls, file, created));
}

// Where the name cannot be renamed over, because a file is mounted on it (as
// container volumes are) or it lies on another mount, the file is written in place.
int inPlaceWhereRenameIsRefused(int error) {
  return error == EBUSY || error == EXDEV ? kInPlace : error;
}

// Puts the new file in the place of the edit file's name. Where the system can
// exchange two names, it does, so that the file that comes out is known: when it
// is not the loaded one (another program put a version of its own in place since
// the last check), that version is exchanged back and the run fails with ESTALE.
// Elsewhere the name is checked once more and the new file renamed over it.
// Returns 0, kInPlace, or the error number; `created` keeps a name only while
// that name holds the new file, for the caller to remove.
int putInPlace(const OsCalls& calls, const EditFile& file, NewFile& created) {
  errno = 0;
  if (calls.renameat2(file.folder, created.name.c_str(), file.folder, file.name.c_str(),
                      RENAME_EXCHANGE) == 0) {
    const int error = checkStillThere(calls, file.folder, created.name, file.identity);
    if (error == 0) {
      // A failure here leaves the old file under a temporary name, which the next
      // write-back removes.
      calls.unlinkat(file.folder, created.name.c_str(), 0);
      return 0;
    }
    errno = 0;
    if (calls.renameat2(file.folder, created.name.c_str(), file.folder, file.name.c_str(),
                        RENAME_EXCHANGE) != 0)
      created.name.clear();
    return error;
  }
  int error = lastError();
  // ENOSYS or EINVAL: no exchange on this system or file system.
  if (error == ENOSYS || error == EINVAL) {
    error = checkStillThere(calls, file.folder, file.name, file.identity);
    errno = 0;
    if (error == 0 &&
        calls.renameat(file.folder, created.name.c_str(), file.folder, file.name.c_str()) != 0)
      error = lastError();
  }
  return inPlaceWhereRenameIsRefused(error);
}

// A descriptor of the new file `fd` that holds its exclusive lock, or -1 with
// errno set. A run that opens the new file once it has the edit file's name waits
// for this lock, so that it starts only when this run is done, the old file that
// came out of the name removed: it would otherwise take that file, still under
// this run's temporary name, for a leftover of a killed run.
int lockNewFile(const OsCalls& calls, int fd) {
  errno = 0;
  const int held = calls.fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return -1;
  if (calls.flock(held, LOCK_EX | LOCK_NB) == 0) return held;
  const int error = lastError();
  calls.close(held);
  errno = error;
  return -1;
}

// The atomic road. Returns 0, kInPlace, or the error number.
int replaceByNewFile(const OsCalls& calls, const EditFile& file, const struct stat& old,
                     std::span<const std::uint8_t> bytes) {
  NewFile created;
  int error = createNewFile(calls, file, created);
  if (error != 0) return error;
  const int held = lockNewFile(calls, created.fd);
  if (held < 0) error = lastError();
  if (error == 0) error = writeAll(calls, created.fd, asText(bytes));
  if (error == 0 && !carriesEverything(calls, file.fd, old, created.fd)) error = kInPlace;
  errno = 0;
  if (error == 0 && calls.fsync(created.fd) != 0) error = lastError();
  if (error == 0 && created.name.empty()) error = nameUnnamedFile(calls, file, created);
  errno = 0;
  if (calls.close(created.fd) != 0 && error == 0) error = lastError();
  if (error == 0) error = putInPlace(calls, file, created);
  if (error != 0 && !created.name.empty()) calls.unlinkat(file.folder, created.name.c_str(), 0);
  if (error == 0) syncFolder(calls, file);
  if (held >= 0) calls.close(held);
  return error;
}

// The in-place road. The name must refer to the file right before the write and
// again after it: a file renamed over the name meanwhile would get nothing while
// the loaded one, still reachable by another link, got the change; then the
// loaded bytes are put back and the run fails with ESTALE.
int writeInPlace(const OsCalls& calls, const EditFile& file, int fd,
                 std::span<const std::uint8_t> bytes) {
  const SignalBlock blocked(SignalBlock::Signals::all);
  if (const int error = checkStillThere(calls, file.folder, file.name, file.identity)) return error;
  const WriteOutcome written = writeAllAt(calls, fd, asText(bytes), 0);
  int error = written.error;
  errno = 0;
  if (error == 0 && calls.fsync(fd) != 0) error = lastError();
  if (error == 0) error = checkStillThere(calls, file.folder, file.name, file.identity);
  if (error != 0 && written.stored > 0) {
    writeAllAt(calls, fd, std::string_view(file.loaded).substr(0, written.stored), 0);
    calls.fsync(fd);
  }
  return error;
}

// The write-back through `writer`, the edit file's name opened for writing.
int replaceThrough(const OsCalls& calls, EditFile& file, int writer,
                   std::span<const std::uint8_t> bytes) {
  struct stat old, loaded;
  errno = 0;
  if (calls.fstat(writer, &old) != 0) return lastError();
  if (identityOf(old) != file.identity) {
    // An overlay file system copies a lower file up when it is opened for
    // writing, and the loaded descriptor then refers to the copy too: the same
    // file under a new identity, which the checks from here on expect.
    errno = 0;
    if (calls.fstat(file.fd, &loaded) != 0) return lastError();
    if (identityOf(loaded) != identityOf(old)) return ESTALE;
    file.identity = identityOf(old);
  }
  removeLeftovers(calls, file);
  const int error = old.st_nlink == 1 ? replaceByNewFile(calls, file, old, bytes) : kInPlace;
  return error == kInPlace ? writeInPlace(calls, file, writer, bytes) : error;
}

}  // namespace

int replaceFileContents(const OsCalls& calls, EditFile& file, std::span<const std::uint8_t> bytes) {
  const SignalBlock blocked(SignalBlock::Signals::ending);
  const FileSizeSignalIgnored fileSizeSignal;
  if (const int error = checkStillThere(calls, file.folder, file.name, file.identity)) return error;
  errno = 0;
  const int writer = calls.openat(file.folder, file.name.c_str(),
                                  O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  // ELOOP: O_NOFOLLOW met a symbolic link that was put in the file's place.
  if (writer < 0) return errno == ELOOP ? ESTALE : lastError();
  const int error = replaceThrough(calls, file, writer, bytes);
  calls.close(writer);
  return error;
}
