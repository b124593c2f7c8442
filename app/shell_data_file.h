// The data file as the shell forms read it: found as given_files.h says, its
// setting lines collected, and what stops a run there reported in their form.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "customizer/settings.h"
#include "os/system.h"

struct ShellDataFile {
  enum class Outcome {
    // `lines` holds the setting lines.
    read,
    // A Data error: no setting line, or more than 100.
    refused,
    // The file cannot be opened or read; `status` is the run-time error's.
    unreadable,
  };
  Outcome outcome = Outcome::read;
  std::vector<SettingLine> lines;
  int status = 0;
};

// Reads the data file `dataName`. The signs that it is not plain text and a Data
// error go to `diagnostics` as line_diagnostics.h says; a file that cannot be read
// to `failures` as "customizer: NAME: reason".
ShellDataFile readShellDataFile(SystemServices& system, std::string_view dataName,
                                std::ostream& diagnostics, std::ostream& failures);
