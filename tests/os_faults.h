// Fault injection into the table of OS calls (see fault_plan.h).
#pragma once

#include <string>
#include <vector>

#include "os/posix/os_calls.h"
#include "tests/fault_plan.h"

// `real` with every file call counted by `plan` and the planned one hit; reads
// and writes of `consoleFds`, the console's, are not counted.
OsCalls withFaults(OsCalls real, FaultPlan& plan, const std::vector<int>& consoleFds);

// `calls` whose renameat2 fails with ENOSYS, as on old kernels and some file
// systems: with no exchanging rename and no rename that replaces nothing.
OsCalls withoutRenameFlags(OsCalls calls);

// `real` with every write to a file storing at most `most` bytes, as a disk that
// takes a file in pieces; writes to `consoleFds` are left whole.
OsCalls withShortWrites(OsCalls real, const std::vector<int>& consoleFds, std::size_t most);
