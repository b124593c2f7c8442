// OsCalls: the table of the POSIX calls that the system services make. The real
// table calls the C library; a test replaces any entry, for example to make the
// Nth call of a run fail.
//
// Not in the table: the terminal key reader's signal calls (sigaction,
// sigprocmask, raise), the tcsetattr that its signal handler makes, and the pipe
// by which that handler wakes the reader after a stop. A handler cannot reach an
// object, and a call through the table could run code that is not safe in a
// handler; these calls only keep the terminal usable and touch no file.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cerrno>
#include <functional>

struct OsCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
  std::function<int(int fd)> close;
  std::function<int(int fd, struct stat* info)> fstat;
  std::function<int(const char* path, struct stat* info)> lstat;
  std::function<int(int fd)> fsync;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  // Creates and opens a new file from a template ending in XXXXXX, exclusively.
  std::function<int(char* pathTemplate)> mkstemp;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path)> unlink;
  std::function<char*(const char* path, char* resolved)> realpath;
  std::function<DIR*(const char* path)> opendir;
  std::function<dirent*(DIR* dir)> readdir;
  std::function<int(DIR* dir)> closedir;
  std::function<int(int fd)> isatty;
  std::function<int(int fd, termios* settings)> tcgetattr;
  std::function<int(int fd, int when, const termios* settings)> tcsetattr;
  std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;

  static OsCalls real();
};

// The error number of the OS call that just failed; never 0.
inline int lastError() {
  return errno != 0 ? errno : EIO;
}
