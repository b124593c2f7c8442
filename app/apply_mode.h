// Apply from the shell, `customizer [OPTIONS] EDIT DATA`: the run of the
// dialogue without its questions, reporting as the shell forms do.
#pragma once

#include <ostream>
#include <string_view>

#include "app/road.h"
#include "os/system.h"

// Runs the road to the write-back with the names as given, its words those of
// shell_reporter.h: with a backup suffix keeps the old contents as the edit
// file's name and the suffix, and then writes the edit file back. On success
// writes "Sf-key: N bytes free" and "Function complete!!" to `out`; the data
// file's diagnostics, every failure and a report that cannot be written go to
// `err`, and nothing is written after a failed backup. Returns the status of
// RoadStop::written. With options.quiet a run that succeeds writes nothing to
// `out`. With options.output the image goes to that file instead, the edit file
// left as it was; for standard output, the image alone goes to `out` and the
// report to `err`.
int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err);
