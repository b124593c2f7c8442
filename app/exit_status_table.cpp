/*
 * Keeps the user's wording for the exit statuses in one constant table and hands out a read-only
 * view of it. A number can have several meanings, so each sentence names the forms it applies to:
 * 1 is a difference for --diff but a failed write of the results for --help.
 */
#include "app/exit_status_table.h"

#include <array>

namespace {

// The size must follow the rows: with a row too few, the array would end in an empty one without a
// compile error. "N" can coincide with a number above it, as a failure without a system number
// also gives 1.
constexpr std::array<ExitStatusRow, 9> kTable = {{
    {"0",
     "Done: the edit file is written; --check finds every line sound, --show and --get every value "
     "settable, --diff no change."},
    {"1",
     "--check: a run would refuse the data file; --show or --get: a value that no line gives; "
     "--diff: a run would change something; the dialogue: the input ended while a name "
     "was asked for; apply, --set, --help and --version: the results cannot be written."},
    {"2",
     "--check, --show, --get and --diff: a file cannot be read or is no edit file, --diff would "
     "refuse the data file, or the results cannot be written; apply, --set and the "
     "dialogue: no such file."},
    {"64",
     "A usage error: an unknown option, a missing or an extra name, or options that "
     "cannot be combined."},
    {"130", "Ctrl-C ended the run."},
    {"250",
     "Apply, --set and the dialogue: the edit file was written in place, the write failed "
     "part way and its old bytes could not all be put back: it may hold part of each."},
    {"251",
     "Apply, --set and the dialogue: the edit file or the data file was refused as a whole "
     "(Data error)."},
    {"255",
     "Apply, --set and the dialogue: setting lines were refused, or apply would empty a key "
     "that holds text and that the data file does not name (neither --keep-keys nor "
     "--clear-keys given); nothing was written."},
    {"N",
     "Apply, --set and the dialogue: a file operation failed with the system's error number N, "
     "such as 13 for no permission, 21 for a folder and 12 for too little memory; 1 "
     "where the system gave none."},
}};

}  // namespace

// The table has static storage, so callers may keep the span.
std::span<const ExitStatusRow> exitStatusTable() {
  return kTable;
}
