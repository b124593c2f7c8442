/*
 * Builds the table of system calls from the C library's own functions.
 */
#include "runtime/os_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

OsCalls OsCalls::real() {
  // Every entry must be set below: an empty std::function throws std::bad_function_call when
  // called.
  OsCalls calls;
  // ::open is variadic; the lambda fixes its three arguments.
  calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  calls.read = ::read;
  calls.write = ::write;
  calls.close = ::close;
  calls.fstat = ::fstat;
  calls.lstat = ::lstat;
  calls.fsync = ::fsync;
  calls.fchmod = ::fchmod;
  calls.fchown = ::fchown;
  calls.mkstemp = ::mkstemp;
  calls.rename = ::rename;
  calls.unlink = ::unlink;
  calls.realpath = ::realpath;
  calls.opendir = ::opendir;
  calls.readdir = ::readdir;
  calls.closedir = ::closedir;
  calls.isatty = ::isatty;
  calls.tcgetattr = ::tcgetattr;
  calls.tcsetattr = ::tcsetattr;
  calls.poll = ::poll;
  return calls;
}
