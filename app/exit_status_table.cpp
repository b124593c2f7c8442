#include "app/exit_status_table.h"

#include <array>

namespace {

constexpr std::array<ExitStatusRow, 8> kTable = {{
    {"0",
     "Done: the edit file is written; --check finds every line sound, --show every value "
     "settable, --diff no change."},
    {"1",
     "--check: a run would refuse the data file; --show: a value that no line gives; "
     "--diff: a run would change something; the dialogue: the input ended while a name "
     "was asked for; apply, --help and --version: the results cannot be written."},
    {"2",
     "--check, --show and --diff: a file cannot be read or is no edit file, --diff would "
     "refuse the data file, or the results cannot be written; apply and the dialogue: no "
     "such file."},
    {"64",
     "A usage error: an unknown option, a missing or an extra name, or options that "
     "cannot be combined."},
    {"130", "Ctrl-C ended the run."},
    {"251",
     "Apply and the dialogue: the edit file or the data file was refused as a whole "
     "(Data error)."},
    {"255", "Apply and the dialogue: setting lines were refused, and nothing was written."},
    {"N",
     "Apply and the dialogue: a file operation failed with the system's error number N, "
     "such as 13 for no permission, 21 for a folder and 12 for too little memory; 1 "
     "where the system gave none."},
}};

}  // namespace

std::span<const ExitStatusRow> exitStatusTable() {
  return kTable;
}
