// Apply from the shell, `customizer [OPTIONS] EDIT DATA`: the run of the
// dialogue without its questions, reporting as the shell forms do.
#pragma once

#include <ostream>
#include <string_view>

#include "app/shell_run.h"
#include "os/system.h"

// Plans the run as planRun does (its diagnostics on `err`); with a backup suffix
// keeps the old contents as the edit file's name and the suffix, and then writes
// the edit file back. On success writes "Sf-key: N bytes free" and "Function
// complete!!" to `out`, each ended by "\n" (the platform's line end on a text
// stream). A backup or a write-back that fails is "customizer: NAME: reason" on
// `err`, and nothing is written after a failed backup. Returns 0, or the status
// of planRun, or that of the system's error.
int applyDataFile(SystemServices& system, const RunOptions& options, std::string_view editName,
                  std::string_view dataName, std::ostream& out, std::ostream& err);
