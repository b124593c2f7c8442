// The part that apply and --diff share: a run of the shell forms up to its
// write-back, which either comes to the image the run would write or is
// refused, with its diagnostics on standard error.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "customizer/key_areas.h"
#include "customizer/loaded_edit_file.h"
#include "os/system.h"

// The options of a run from the shell.
struct RunOptions {
  // Apply and the dialogue: keep the edit file's old contents as its name and
  // this suffix before the write-back.
  std::optional<std::string> backupSuffix;
  // Apply and --diff: what becomes of a key area that no line names a key of.
  UnnamedKeyAreas unnamedKeyAreas = UnnamedKeyAreas::rebuilt;
};

// A run that would write the edit file: the file as loaded (`edit.image` is the
// image the run writes) and the image it was loaded with.
struct PlannedRun {
  LoadedEditFile edit;
  EditImage before;
  std::size_t sfKeyFree = 0;
};

struct PlanOutcome {
  // Only when the run would write.
  std::optional<PlannedRun> plan;
  // Apply's exit status when there is no plan: the run-time error's, 251 for a
  // Data error, 255 for refused lines.
  int status = 0;
};

// Loads the edit file `editName` and reads the data file `dataName` (found as
// given_files.h says) and interprets its lines. Writes to `err` the diagnostics
// of line_diagnostics.h; "customizer: NAME: reason" for a file that cannot be
// read, or an edit file that is none; and, when a key area that held strings is
// rebuilt without a line naming a key of it, a warning saying how many strings
// go. Running out of memory is "customizer: " and the system's text, with its
// status.
PlanOutcome planRun(SystemServices& system, const RunOptions& options, std::string_view editName,
                    std::string_view dataName, std::ostream& err);
