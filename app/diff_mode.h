// --diff EDIT DATA: what a run would change, before it changes it.
#pragma once

#include <ostream>
#include <string_view>

#include "app/road.h"
#include "os/system.h"

// Runs the road as apply does (its diagnostics and failures on `err`), up to the
// decision, and writes to `out` the lines of --show that differ between the edit
// file as it is and as the run would write it, in the unified form (see
// unified_diff.h; the lines are counted from --show's first setting line),
// labelled "EDIT" and "EDIT after DATA"; results that cannot be written are
// reported on `err`. Writes no file. Returns the status of RoadStop::decided, as
// diff does.
int diffDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                 std::string_view dataName, std::ostream& out, std::ostream& err);
