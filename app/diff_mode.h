// --diff EDIT DATA: what a run would change, before it changes it.
#pragma once

#include <ostream>
#include <string_view>

#include "app/shell_run.h"
#include "os/system.h"

// Plans the run as planRun does (its diagnostics on `err`) and writes to `out`
// the lines of --show that differ between the edit file as it is and as the run
// would write it, in the unified form (see unified_diff.h; the lines are counted
// from --show's first setting line), labelled "EDIT" and "EDIT after DATA".
// Writes no file. Returns, as diff does, 0 when the run would change nothing, 1
// when it would change something, and 2 when it would refuse the data file or a
// file cannot be read.
int diffDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                 std::string_view dataName, std::ostream& out, std::ostream& err);
