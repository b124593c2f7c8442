#include "tests/os_faults.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Makes the call, unless the plan hits it: then it fails with the plan's error,
// or the process is killed before or after it, or the plan acts before it.
template <class R, class Call>
R planned(FaultPlan& plan, const std::string& name, R failure, Call call) {
  if (!plan.hits(name)) return call();
  switch (plan.action) {
    case FaultPlan::Action::fail:
      errno = plan.error;
      return failure;
    case FaultPlan::Action::killBefore:
      kill(getpid(), SIGKILL);
      break;
    case FaultPlan::Action::killAfter:
      call();
      kill(getpid(), SIGKILL);
      break;
    case FaultPlan::Action::actBefore:
      plan.act();
      return call();
  }
  return failure;
}

template <class R, class... A>
void wrap(std::function<R(A...)>& entry, const char* name, FaultPlan& plan, R failure) {
  entry = [real = entry, name, &plan, failure](A... args) -> R {
    return planned(plan, name, failure, [&] { return real(args...); });
  };
}

template <class R, class... A>
void wrapUnlessConsole(std::function<R(int, A...)>& entry, const char* name, FaultPlan& plan,
                       R failure) {
  entry = [real = entry, name, &plan, failure](int fd, A... args) -> R {
    const auto& console = plan.consoleFds;
    if (std::find(console.begin(), console.end(), fd) != console.end()) return real(fd, args...);
    return planned(plan, name, failure, [&] { return real(fd, args...); });
  };
}

// The name a call to open a file is logged by: what it opens the file for.
const char* openName(const char* call, int flags) {
#ifdef O_TMPFILE
  if ((flags & O_TMPFILE) == O_TMPFILE) return "openat unnamed";
#endif
  if ((flags & O_CREAT) != 0) return "openat to create";
  if ((flags & O_ACCMODE) == O_WRONLY) return "open for writing";
  return call;
}

}  // namespace

OsCalls withFaults(OsCalls real, FaultPlan& plan) {
  OsCalls calls = std::move(real);
  calls.open = [real = calls.open, &plan](const char* path, int flags, mode_t mode) {
    return planned(plan, openName("open", flags), -1, [&] { return real(path, flags, mode); });
  };
  calls.openat = [real = calls.openat, &plan](int folder, const char* path, int flags,
                                              mode_t mode) {
    return planned(plan, openName("openat", flags), -1,
                   [&] { return real(folder, path, flags, mode); });
  };
  wrapUnlessConsole(calls.read, "read", plan, ssize_t{-1});
  wrapUnlessConsole(calls.write, "write", plan, ssize_t{-1});
  wrap(calls.pwrite, "pwrite", plan, ssize_t{-1});
  wrap(calls.close, "close", plan, -1);
  wrap(calls.fcntl, "fcntl", plan, -1);
  wrap(calls.flock, "flock", plan, -1);
  wrap(calls.fstat, "fstat", plan, -1);
  wrap(calls.fstatat, "fstatat", plan, -1);
  wrap(calls.lstat, "lstat", plan, -1);
  wrap(calls.readlinkat, "readlinkat", plan, ssize_t{-1});
  wrap(calls.fsync, "fsync", plan, -1);
  wrap(calls.fchmod, "fchmod", plan, -1);
  wrap(calls.fchown, "fchown", plan, -1);
  wrap(calls.flistxattr, "flistxattr", plan, ssize_t{-1});
  wrap(calls.fgetxattr, "fgetxattr", plan, ssize_t{-1});
  wrap(calls.fsetxattr, "fsetxattr", plan, -1);
  wrap(calls.linkat, "linkat", plan, -1);
  wrap(calls.renameat, "renameat", plan, -1);
  wrap(calls.renameat2, "renameat2", plan, -1);
  wrap(calls.unlinkat, "unlinkat", plan, -1);
  wrap(calls.opendir, "opendir", plan, static_cast<DIR*>(nullptr));
  wrap(calls.fdopendir, "fdopendir", plan, static_cast<DIR*>(nullptr));
  wrap(calls.readdir, "readdir", plan, static_cast<dirent*>(nullptr));
  return calls;
}

OsCalls withShortWrites(OsCalls real, const std::vector<int>& consoleFds, std::size_t most) {
  OsCalls calls = std::move(real);
  const auto isConsole = [consoleFds](int fd) {
    return std::find(consoleFds.begin(), consoleFds.end(), fd) != consoleFds.end();
  };
  calls.write = [real = calls.write, isConsole, most](int fd, const void* buffer, size_t count) {
    return real(fd, buffer, isConsole(fd) ? count : std::min(count, most));
  };
  calls.pwrite = [real = calls.pwrite, most](int fd, const void* buffer, size_t count,
                                             off_t offset) {
    return real(fd, buffer, std::min(count, most), offset);
  };
  return calls;
}
