/*
 * Fills the table through which the code reaches the operating system, each entry leading to the
 * system's own function of that name or to a thin wrapper around it. Differences between platforms
 * in the signature or presence of these calls are settled here, so that callers see one form of
 * each.
 */
#include "os/posix/os_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <unistd.h>

OsCalls OsCalls::real() {
  OsCalls calls;
  // open, openat and fcntl are variadic in C; the lambdas give them a fixed argument list. The
  // mode has no effect when the flags create no file.
  calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  calls.openat = [](int folder, const char* path, int flags, mode_t mode) {
    return ::openat(folder, path, flags, mode);
  };
  calls.read = ::read;
  calls.write = ::write;
  calls.pwrite = ::pwrite;
  calls.close = ::close;
  calls.fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); };
  calls.flock = ::flock;
  calls.fstat = ::fstat;
  calls.fstatat = ::fstatat;
  calls.lstat = ::lstat;
  calls.readlinkat = ::readlinkat;
  calls.fsync = ::fsync;
  calls.fchmod = ::fchmod;
  calls.fchown = ::fchown;
  calls.futimens = ::futimens;
#ifdef __APPLE__
  // macOS adds a position and options to these calls. Reads pass 0 for them; fsetxattr hands its
  // flags on as the options, whose bits differ from those on Linux, so only 0 means the same on
  // both.
  calls.flistxattr = [](int fd, char* names, size_t size) {
    return ::flistxattr(fd, names, size, 0);
  };
  calls.fgetxattr = [](int fd, const char* name, void* value, size_t size) {
    return ::fgetxattr(fd, name, value, size, 0, 0);
  };
  calls.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
    return ::fsetxattr(fd, name, value, size, 0, flags);
  };
#else
  calls.flistxattr = ::flistxattr;
  calls.fgetxattr = ::fgetxattr;
  calls.fsetxattr = ::fsetxattr;
#endif
  calls.renameat = ::renameat;
#ifdef __linux__
  calls.renameat2 = ::renameat2;
#else
  // Fails with ENOSYS, as a kernel without the call does, so one fallback in the caller covers
  // both.
  calls.renameat2 = [](int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
  };
#endif
  calls.linkat = ::linkat;
  calls.unlinkat = ::unlinkat;
  calls.opendir = ::opendir;
  calls.fdopendir = ::fdopendir;
  calls.readdir = ::readdir;
  calls.closedir = ::closedir;
  calls.isatty = ::isatty;
  calls.tcgetattr = ::tcgetattr;
  calls.tcsetattr = ::tcsetattr;
  calls.poll = ::poll;
  calls.mmap = ::mmap;
  calls.munmap = ::munmap;
  calls.geteuid = ::geteuid;
  return calls;
}
