#include "os/posix/edit_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "os/posix/owned_descriptor.h"

namespace {

// A folder is opened only to find names in it; where the system offers O_PATH
// that needs no right to read the folder.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
// O_NONBLOCK: a FIFO or a device must not hold the open up; O_NOFOLLOW: a
// symbolic link is followed by readLink, from the folder it lies in.
constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// `path` as the folder to go to and the name to open there: "a/b" as "a/" and
// "b", "b" as "" and "b", "a/" as "a/" and ".".
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  const std::string name = path.substr(slash + 1);
  return {path.substr(0, slash + 1), name.empty() ? "." : name};
}

// The target of the symbolic link `name` in `folder`.
CallResult<std::string> readLink(const OsCalls& calls, int folder, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    errno = 0;
    const ssize_t n = calls.readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0) return {{}, lastError()};
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return {target, 0};
    }
    target.resize(target.size() * 2);
  }
}

// EACCES where the kernel would not follow the symbolic link `name` in `folder`,
// were it to follow it itself: in a sticky folder that everyone may write, only
// a link of the one running or of the folder's owner is followed, so that no
// other user's link there can steer the run onto a file of its own. Else 0, or
// the error number of looking at them.
int followingRefused(const OsCalls& calls, int folder, const std::string& name) {
  struct stat folderInfo, link;
  errno = 0;
  if (calls.fstat(folder, &folderInfo) != 0 ||
      calls.fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
    return lastError();
  const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
  const bool trusted = link.st_uid == calls.geteuid() || link.st_uid == folderInfo.st_uid;
  return S_ISLNK(link.st_mode) && shared && !trusted ? EACCES : 0;
}

// The folder to start `path` from: the root for a whole path, else the
// working folder.
OwnedDescriptor startOf(const OsCalls& calls, const std::string& path) {
  errno = 0;
  return {calls, calls.openat(AT_FDCWD, path.starts_with('/') ? "/" : ".", kFolderFlags, 0)};
}

// The target of the symbolic link `part` in `folder`, when the run may follow it
// (see followingRefused) and has not followed too many; else the error number.
CallResult<std::string> followedLink(const OsCalls& calls, int folder, const std::string& part,
                                     int& links) {
  if (++links > kMostLinks) return {{}, ELOOP};
  if (const int refused = followingRefused(calls, folder, part)) return {{}, refused};
  return readLink(calls, folder, part);
}

// Goes from `folder` into the folders that `folders` names ("a/b/", or a whole
// path), one part at a time, so that a symbolic link in any part is followed by
// the program itself, under the rule of followingRefused; `links` counts the
// links followed. Returns 0 with `folder` the last one, or the error number.
int enterFolders(const OsCalls& calls, OwnedDescriptor& folder, std::string folders, int& links) {
  while (!folders.empty()) {
    if (folders.starts_with('/')) {
      OwnedDescriptor root = startOf(calls, folders);
      if (!root.isOpen()) return lastError();
      folder = std::move(root);
    }
    const std::size_t start = folders.find_first_not_of('/');
    const std::size_t slash = folders.find('/', start);
    const std::string part = start == std::string::npos ? "" : folders.substr(start, slash - start);
    folders = slash == std::string::npos ? "" : folders.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    errno = 0;
    OwnedDescriptor next(calls,
                         calls.openat(folder.get(), part.c_str(), kFolderFlags | O_NOFOLLOW, 0));
    if (next.isOpen()) {
      folder = std::move(next);
      continue;
    }
    const int error = lastError();
    // ELOOP or ENOTDIR: perhaps a symbolic link, which O_NOFOLLOW did not open.
    struct stat info;
    const bool link = (error == ELOOP || error == ENOTDIR) &&
                      calls.fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(info.st_mode);
    const CallResult<std::string> target =
        link ? followedLink(calls, folder.get(), part, links) : CallResult<std::string>{{}, error};
    if (!target.ok()) return target.error;
    folders = target.value + "/" + folders;
  }
  return 0;
}

// Opens the file that `path` names, with its folder. Returns 0 or the error number.
int findFile(const OsCalls& calls, std::string path, EditFile& file) {
  OwnedDescriptor folder = startOf(calls, path);
  if (!folder.isOpen()) return lastError();
  for (int links = 0;; ++links) {
    const auto [folderPart, name] = splitPath(path);
    if (const int error = enterFolders(calls, folder, folderPart, links)) return error;
    path = name;
    errno = 0;
    const int fd = calls.openat(folder.get(), name.c_str(), kFileFlags, 0);
    if (fd >= 0) {
      file.folder = folder.release();
      file.name = name;
      file.fd = fd;
      file.throughLinks = links > 0;
      return 0;
    }
    const int error = lastError();
    // ENXIO: a socket, or a device without its driver; neither is a regular file.
    const int refused = error == ENXIO   ? EINVAL
                        : error == ELOOP ? followingRefused(calls, folder.get(), name)
                                         : 0;
    if (refused != 0) return refused;
    // ELOOP: the name is a symbolic link, which O_NOFOLLOW did not open.
    const CallResult<std::string> target = error == ELOOP && links < kMostLinks
                                               ? readLink(calls, folder.get(), name)
                                               : CallResult<std::string>{{}, error};
    // EINVAL: meanwhile the link gave way to a file, which is opened instead.
    if (target.error == EINVAL) continue;
    if (!target.ok()) return error;
    path = target.value;
  }
}

// Makes sure the file found is a regular file and waits for its lock, unless the
// run holds it already (EDEADLK). Returns 0 or the error number, or nothing when
// meanwhile its name came to refer to another file.
std::optional<int> lockRegularFile(const OsCalls& calls, EditFile& file,
                                   std::span<const FileIdentity> held) {
  struct stat info;
  errno = 0;
  if (calls.fstat(file.fd, &info) != 0) return lastError();
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  file.identity = identityOf(info);
  // A lock is held by an open file, not by the process: waiting for this run's
  // own would never end.
  if (std::find(held.begin(), held.end(), file.identity) != held.end()) return EDEADLK;
  // A regular file: its reads need not be non-blocking.
  errno = 0;
  if (calls.fcntl(file.fd, F_SETFL, 0) != 0) return lastError();
  for (;;) {
    errno = 0;
    if (calls.flock(file.fd, LOCK_EX) == 0) break;
    if (errno != EINTR) return lastError();
  }
  const int error = checkStillThere(calls, file.folder, file.name, file.identity);
  if (error == ESTALE) return std::nullopt;
  return error;
}

}  // namespace

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

int openEditFile(const OsCalls& calls, const std::string& path, EditFile& file,
                 std::span<const FileIdentity> held) {
  for (;;) {
    EditFile found;
    if (const int error = findFile(calls, path, found)) return error;
    const std::optional<int> locked = lockRegularFile(calls, found, held);
    if (locked && *locked == 0) {
      file = std::move(found);
      return 0;
    }
    closeEditFile(calls, found);
    if (locked) return *locked;
  }
}

int openFolderOf(const OsCalls& calls, std::string path, EditFile& file) {
  OwnedDescriptor folder = startOf(calls, path);
  if (!folder.isOpen()) return lastError();
  for (int links = 0;;) {
    const auto [folderPart, name] = splitPath(path);
    if (const int error = enterFolders(calls, folder, folderPart, links)) return error;
    struct stat info;
    // A name that cannot be looked at is no link; what is done with it says why.
    const bool link = calls.fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(info.st_mode);
    if (!link) {
      file.folder = folder.release();
      file.name = name;
      return 0;
    }
    const CallResult<std::string> target = followedLink(calls, folder.get(), name, links);
    if (!target.ok()) return target.error;
    path = target.value;
  }
}

void closeEditFile(const OsCalls& calls, const EditFile& file) {
  if (file.fd >= 0) calls.close(file.fd);
  calls.close(file.folder);
}

int checkStillThere(const OsCalls& calls, int folder, const std::string& name,
                    const FileIdentity& identity) {
  struct stat info;
  errno = 0;
  if (calls.fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
  return identityOf(info) == identity ? 0 : ESTALE;
}
