// Fault injection into the table of OS calls: the Nth file call of a run fails.
#pragma once

#include <string>
#include <vector>

#include "runtime/os_calls.h"

struct FaultPlan {
  // The call that fails, counted from 1; 0 lets every call through.
  int failAt = 0;
  // The error number the failing call reports.
  int error = 5;  // EIO
  // Every counted call, in order: its name, and for open whether it was for writing.
  std::vector<std::string> log;
  // Descriptors whose reads and writes are the console's, not counted.
  std::vector<int> consoleFds;

  // Counts a call; true when it is the one that must fail.
  bool fails(const std::string& name) {
    log.push_back(name);
    return static_cast<int>(log.size()) == failAt;
  }
  bool failed() const { return failAt != 0 && static_cast<int>(log.size()) >= failAt; }
};

// `real` with every file call counted by `plan`, and the planned one failing.
OsCalls withFaults(OsCalls real, FaultPlan& plan);
