// --check DATA: the data file interpreted exactly as a run would, by the same
// collection and the same handlers, into an image that is thrown away. No edit
// file is needed or touched, and nothing is written.
#pragma once

#include <ostream>
#include <string_view>

#include "app/road.h"
#include "os/system.h"

// Runs the road up to the interpretation, reading key lines as `options` say
// (by key where unnamed keys are kept), with the data file's name as given
// ("-" is standard input; see openNamedFile), and writes to `out` the
// diagnostics of line_diagnostics.h and a summary: the setting lines, the bytes
// each key area takes and the keys a run leaves empty, all at the end. A file
// that cannot be read, or results that cannot be written, are reported on `err`.
// Returns the status of RoadStop::interpreted.
int checkDataFile(SystemServices& system, const RunOptions& options, std::string_view dataName,
                  std::ostream& out, std::ostream& err);
