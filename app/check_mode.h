// --check DATA: the data file interpreted exactly as a run would, by the same
// collection and the same handlers, into an image that is thrown away. No edit
// file is needed or touched, and nothing is written.
#pragma once

#include <ostream>
#include <string_view>

#include "os/system.h"

// Writes to `out` the diagnostics of line_diagnostics.h and a summary: the
// setting lines, the bytes each key area takes and the keys a run leaves empty.
// The file is found as given_files.h says ("-" is standard input); NAME is its
// name as given. A file that cannot be read is reported on `err`. Returns 0 when a run would accept
// the file, 1 when it would refuse it, 2 when the file cannot be read.
int checkDataFile(SystemServices& system, std::string_view dataName, std::ostream& out,
                  std::ostream& err);
