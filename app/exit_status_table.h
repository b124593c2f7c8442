// The exit statuses as the user reads them: one table, which the help prints and
// which the manual page and the README repeat word for word (a test holds them
// to it). runtime/exit_status.h holds the numbers that the code returns.
#pragma once

#include <span>
#include <string_view>

struct ExitStatusRow {
  // The status ("0", "64"), or "N" for the system's error number.
  std::string_view status;
  // What ended the run with it, as one sentence.
  std::string_view meaning;
};

// The sentence before the table: which forms follow diff and grep.
inline constexpr std::string_view kExitStatusIntro =
    "--check and --diff follow diff and grep: 0 nothing found, 1 something found, 2 trouble. "
    "Apply and the dialogue keep the original program's statuses.";

std::span<const ExitStatusRow> exitStatusTable();
