#include "tests/os_faults.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Makes the call, unless the plan hits it: then it fails with the plan's error,
// or the process is killed before or after it.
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

}  // namespace

OsCalls withFaults(OsCalls real, FaultPlan& plan) {
  OsCalls calls = std::move(real);
  calls.open = [real = calls.open, &plan](const char* path, int flags, mode_t mode) {
    const char* name = (flags & O_ACCMODE) == O_WRONLY ? "open for writing" : "open";
    return planned(plan, name, -1, [&] { return real(path, flags, mode); });
  };
  wrapUnlessConsole(calls.read, "read", plan, ssize_t{-1});
  wrapUnlessConsole(calls.write, "write", plan, ssize_t{-1});
  wrap(calls.close, "close", plan, -1);
  wrap(calls.fstat, "fstat", plan, -1);
  wrap(calls.lstat, "lstat", plan, -1);
  wrap(calls.fsync, "fsync", plan, -1);
  wrap(calls.fchmod, "fchmod", plan, -1);
  wrap(calls.fchown, "fchown", plan, -1);
  wrap(calls.mkstemp, "mkstemp", plan, -1);
  wrap(calls.rename, "rename", plan, -1);
  wrap(calls.unlink, "unlink", plan, -1);
  wrap(calls.realpath, "realpath", plan, static_cast<char*>(nullptr));
  wrap(calls.opendir, "opendir", plan, static_cast<DIR*>(nullptr));
  wrap(calls.readdir, "readdir", plan, static_cast<dirent*>(nullptr));
  return calls;
}
