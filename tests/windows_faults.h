// Fault injection into the table of Win32 file calls (see fault_plan.h).
#pragma once

#include <cstddef>

#include "os/windows/win_calls.h"
#include "tests/fault_plan.h"

// `real` with every call counted by `plan` and the planned one hit. createFile is
// logged by what it opens the file for: "createFile to read", "createFile to
// look" (no access, to learn its identity), "createFile to create", "createFile
// to lock" (the lock file), "createFile to rename", "createFile to write". A closeHandle
// that fails has closed the handle all the same, as Windows leaves no handle
// open after a failed close.
WinCalls withFaults(WinCalls real, FaultPlan& plan);

// `real` with every write storing at most `most` bytes, as a disk that takes a
// file in pieces.
WinCalls withShortWrites(WinCalls real, std::size_t most);
