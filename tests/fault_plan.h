// Fault injection into a system's table of calls, the same on every system: the
// Nth call of a run fails, or the process is killed right before or right after
// it, or another program acts right before it. Each system's table is wrapped by
// withFaults of its own (os_faults.h, windows_faults.h), through `planned`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct FaultPlan {
  // killBefore and killAfter kill the process; actBefore calls `act` and then
  // makes the call, as another program that acts at that moment.
  enum class Action { fail, killBefore, killAfter, actBefore };

  // The call that is hit, counted from 1; 0 lets every call through.
  int hitAt = 0;
  Action action = Action::fail;
  // The error number a failing call reports: EIO on POSIX systems.
  int error = 5;
  std::function<void()> act;
  // Every counted call, in order: its name, and for the calls that open a file
  // what the file was opened for ("open for writing", "createFile to read").
  std::vector<std::string> log;

  // Counts a call; true when it is the one to hit.
  bool hits(const std::string& name) {
    log.push_back(name);
    return static_cast<int>(log.size()) == hitAt;
  }
  bool hit() const { return hitAt != 0 && static_cast<int>(log.size()) >= hitAt; }
  // Where the first call `name` from `from` on stands in the log; its size if
  // there is none.
  std::size_t indexOf(const std::string& name, std::size_t from = 0) const {
    return static_cast<std::size_t>(
        std::find(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(), name) - log.begin());
  }
  // Where the last call `name` stands in the log; its size if there is none.
  std::size_t lastIndexOf(const std::string& name) const {
    const auto last = std::find(log.rbegin(), log.rend(), name);
    return last == log.rend() ? log.size() : static_cast<std::size_t>(log.rend() - last - 1);
  }
};

// Makes the call, unless the plan hits it: then it fails with the plan's error
// (which `Process::setError` sets), or the process is killed
// (`Process::killNow`) before or after it, or the plan acts before it.
template <class Process, class R, class Call>
R planned(FaultPlan& plan, const std::string& name, R failure, Call call) {
  if (!plan.hits(name)) return call();
  switch (plan.action) {
    case FaultPlan::Action::fail:
      Process::setError(plan.error);
      return failure;
    case FaultPlan::Action::killBefore:
      Process::killNow();
      break;
    case FaultPlan::Action::killAfter:
      call();
      Process::killNow();
      break;
    case FaultPlan::Action::actBefore:
      plan.act();
      return call();
  }
  return failure;
}

// A table's entry counted by `plan` under `name`, failing with `failure`.
template <class Process, class R, class... A>
void wrap(std::function<R(A...)>& entry, const char* name, FaultPlan& plan, R failure) {
  entry = [real = entry, name, &plan, failure](A... args) -> R {
    return planned<Process>(plan, name, failure, [&] { return real(args...); });
  };
}

// What the console ends with when call `index` of a clean run fails and the run
// fails with it: the edit file's own failures are run-time error E, the data
// file's open (call `dataOpen`) F and its reads E again, and any failure of the
// write-back, which follows the data file's close (call `dataClose`), is a write
// error.
inline std::string messageForFailing(std::size_t index, std::size_t dataOpen,
                                     std::size_t dataClose) {
  if (index > dataClose) return "write error\r\n";
  if (index == dataOpen) return "F error ";
  return "E error ";
}
