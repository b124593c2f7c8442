// Fault injection into the table of OS calls: the Nth file call of a run fails,
// or the process is killed right before or right after it, or another program
// acts right before it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os/posix/os_calls.h"

struct FaultPlan {
  // killBefore and killAfter kill the process; actBefore calls `act` and then
  // makes the call, as another program that acts at that moment.
  enum class Action { fail, killBefore, killAfter, actBefore };

  // The call that is hit, counted from 1; 0 lets every call through.
  int hitAt = 0;
  Action action = Action::fail;
  // The error number a failing call reports.
  int error = 5;  // EIO
  std::function<void()> act;
  // Every counted call, in order: its name, and for open and openat what the file
  // was opened for ("open for writing", "openat to create", "openat unnamed").
  std::vector<std::string> log;
  // Descriptors whose reads and writes are the console's, not counted.
  std::vector<int> consoleFds;

  // Counts a call; true when it is the one to hit.
  bool hits(const std::string& name) {
    log.push_back(name);
    return static_cast<int>(log.size()) == hitAt;
  }
  bool hit() const { return hitAt != 0 && static_cast<int>(log.size()) >= hitAt; }
};

// `real` with every file call counted by `plan` and the planned one hit.
OsCalls withFaults(OsCalls real, FaultPlan& plan);

// `real` with every write to a file storing at most `most` bytes, as a disk that
// takes a file in pieces; writes to `consoleFds` are left whole.
OsCalls withShortWrites(OsCalls real, const std::vector<int>& consoleFds, std::size_t most);
