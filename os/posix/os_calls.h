// OsCalls: the table of the POSIX calls that the system services make. The real
// table calls the C library; a test replaces any entry, for example to make the
// Nth call of a run fail.
//
// Not in the table: the terminal guard's signal calls (sigaction, sigprocmask,
// raise), the tcsetattr that its signal handler makes, and the pipe by which that
// handler wakes the key reader after a stop (see terminal.h). A handler cannot reach an
// object, and a call through the table could run code that is not safe in a
// handler; these calls only keep the terminal usable and touch no file. Nor the
// signal calls that hold signals back during the write-back and ignore SIGXFSZ
// (sigprocmask, sigaction, see signal_block.h): they touch no file and cannot
// fail with the arguments they are given, so a fault in them would prove
// nothing. Nor the SIGBUS guard of mapped windows (see mapped_windows.h).
#pragma once

#include <dirent.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cerrno>
#include <functional>

#ifndef RENAME_NOREPLACE
// For a system without a rename that replaces nothing, whose renameat2 always fails.
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
// For a system without an exchanging rename, whose renameat2 always fails.
#define RENAME_EXCHANGE (1 << 1)
#endif

struct OsCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<int(int folder, const char* path, int flags, mode_t mode)> openat;
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
  std::function<ssize_t(int fd, const void* buffer, size_t count, off_t offset)> pwrite;
  std::function<int(int fd)> close;
  // fcntl with an int argument, such as F_SETFL.
  std::function<int(int fd, int command, int argument)> fcntl;
  std::function<int(int fd, int operation)> flock;
  std::function<int(int fd, struct stat* info)> fstat;
  std::function<int(int folder, const char* path, struct stat* info, int flags)> fstatat;
  std::function<int(const char* path, struct stat* info)> lstat;
  std::function<ssize_t(int folder, const char* path, char* buffer, size_t size)> readlinkat;
  std::function<int(int fd)> fsync;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  std::function<int(int fd, const timespec times[2])> futimens;
  std::function<ssize_t(int fd, char* names, size_t size)> flistxattr;
  std::function<ssize_t(int fd, const char* name, void* value, size_t size)> fgetxattr;
  std::function<int(int fd, const char* name, const void* value, size_t size, int flags)> fsetxattr;
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> renameat;
  // renameat with flags, such as RENAME_EXCHANGE; fails with ENOSYS where the
  // system has no such call.
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)>
      renameat2;
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to, int flags)>
      linkat;
  std::function<int(int folder, const char* path, int flags)> unlinkat;
  std::function<DIR*(const char* path)> opendir;
  std::function<DIR*(int fd)> fdopendir;
  std::function<dirent*(DIR* dir)> readdir;
  std::function<int(DIR* dir)> closedir;
  std::function<int(int fd)> isatty;
  std::function<int(int fd, termios* settings)> tcgetattr;
  std::function<int(int fd, int when, const termios* settings)> tcsetattr;
  std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;
  std::function<void*(void* at, size_t length, int protection, int flags, int fd, off_t offset)>
      mmap;
  std::function<int(void* at, size_t length)> munmap;
  // Cannot fail; in the table so that a test can be another user.
  std::function<uid_t()> geteuid;

  static OsCalls real();
};

// What a step made of OS calls came to: a value, or the non-zero error number of
// the call that failed.
template <class T>
struct CallResult {
  T value{};
  int error = 0;
  bool ok() const { return error == 0; }
};

// The error number of the OS call that just failed; never 0.
inline int lastError() {
  return errno != 0 ? errno : EIO;
}
