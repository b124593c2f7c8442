/*
 * Each decorator here takes a table of OS calls and returns one in which some entries are closures
 * around the entries they replace. They can therefore be stacked: the one applied last is asked
 * first, and hands on to whatever the table held before. The fault closures keep the plan by
 * reference, so it must outlive the returned table, while console descriptors are copied.
 */
#include "tests/os_faults.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace {

struct Posix {
  static void setError(int error) { errno = error; }
  // SIGKILL cannot be caught, so no destructor or handler runs after it.
  static void killNow() { kill(getpid(), SIGKILL); }
};

template <class R, class... A>
void wrapUnlessConsole(std::function<R(int, A...)>& entry, const char* name, FaultPlan& plan,
                       const std::vector<int>& console, R failure) {
  // The old function is copied into the closure before the assignment, so real is the previous
  // entry and not the closure itself.
  entry = [real = entry, name, &plan, console, failure](int fd, A... args) -> R {
    // Asked before the plan, so that console traffic does not shift the numbers of the file calls.
    if (std::find(console.begin(), console.end(), fd) != console.end()) return real(fd, args...);
    return planned<Posix>(plan, name, failure, [&] { return real(fd, args...); });
  };
}

// The name a call to open a file is logged by: what it opens the file for.
const char* openName(const char* call, int flags) {
  if ((flags & O_CREAT) != 0) return "openat to create";
  // The access mode is a field of values, not one bit each, so it is masked out and compared;
  // O_RDWR keeps the plain name.
  if ((flags & O_ACCMODE) == O_WRONLY) return "open for writing";
  return call;
}

}  // namespace

OsCalls withFaults(OsCalls real, FaultPlan& plan, const std::vector<int>& consoleFds) {
  OsCalls calls = std::move(real);
  calls.open = [real = calls.open, &plan](const char* path, int flags, mode_t mode) {
    return planned<Posix>(plan, openName("open", flags), -1,
                          [&] { return real(path, flags, mode); });
  };
  calls.openat = [real = calls.openat, &plan](int folder, const char* path, int flags,
                                              mode_t mode) {
    return planned<Posix>(plan, openName("openat", flags), -1,
                          [&] { return real(folder, path, flags, mode); });
  };
  // The failure value is typed because R is deduced from the entry and from it; a plain int would
  // conflict.
  wrapUnlessConsole(calls.read, "read", plan, consoleFds, ssize_t{-1});
  wrapUnlessConsole(calls.write, "write", plan, consoleFds, ssize_t{-1});
  wrap<Posix>(calls.pwrite, "pwrite", plan, ssize_t{-1});
  wrap<Posix>(calls.close, "close", plan, -1);
  wrap<Posix>(calls.fcntl, "fcntl", plan, -1);
  wrap<Posix>(calls.flock, "flock", plan, -1);
  wrap<Posix>(calls.fstat, "fstat", plan, -1);
  wrap<Posix>(calls.fstatat, "fstatat", plan, -1);
  wrap<Posix>(calls.lstat, "lstat", plan, -1);
  wrap<Posix>(calls.readlinkat, "readlinkat", plan, ssize_t{-1});
  wrap<Posix>(calls.fsync, "fsync", plan, -1);
  wrap<Posix>(calls.fchmod, "fchmod", plan, -1);
  wrap<Posix>(calls.fchown, "fchown", plan, -1);
  wrap<Posix>(calls.futimens, "futimens", plan, -1);
  wrap<Posix>(calls.flistxattr, "flistxattr", plan, ssize_t{-1});
  wrap<Posix>(calls.fgetxattr, "fgetxattr", plan, ssize_t{-1});
  wrap<Posix>(calls.fsetxattr, "fsetxattr", plan, -1);
  wrap<Posix>(calls.renameat, "renameat", plan, -1);
  wrap<Posix>(calls.renameat2, "renameat2", plan, -1);
  wrap<Posix>(calls.linkat, "linkat", plan, -1);
  wrap<Posix>(calls.unlinkat, "unlinkat", plan, -1);
  wrap<Posix>(calls.opendir, "opendir", plan, static_cast<DIR*>(nullptr));
  wrap<Posix>(calls.fdopendir, "fdopendir", plan, static_cast<DIR*>(nullptr));
  // Null also means the end of the folder here; only errno tells a failure from it.
  wrap<Posix>(calls.readdir, "readdir", plan, static_cast<dirent*>(nullptr));
  wrap<Posix>(calls.mmap, "mmap", plan, MAP_FAILED);
  wrap<Posix>(calls.munmap, "munmap", plan, -1);
  return calls;
}

OsCalls withoutRenameFlags(OsCalls calls) {
  // Fails whatever the flags are; plain renameat stays as it was.
  calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
  };
  return calls;
}

OsCalls withShortWrites(OsCalls real, const std::vector<int>& consoleFds, std::size_t most) {
  OsCalls calls = std::move(real);
  const auto isConsole = [consoleFds](int fd) {
    return std::find(consoleFds.begin(), consoleFds.end(), fd) != consoleFds.end();
  };
  calls.write = [real = calls.write, isConsole, most](int fd, const void* buffer, size_t count) {
    // The shortened call's own result is returned, so the caller sees a partial write: with most =
    // 4, ten bytes take three calls (4, 4, 2).
    return real(fd, buffer, isConsole(fd) ? count : std::min(count, most));
  };
  calls.pwrite = [real = calls.pwrite, most](int fd, const void* buffer, size_t count,
                                             off_t offset) {
    return real(fd, buffer, std::min(count, most), offset);
  };
  return calls;
}
