// The program's exit statuses. Failures of file operations end with the system's
// error number instead (see exitStatusFor).
#pragma once

#include "os/system_error.h"

namespace exit_status {
inline constexpr int kSuccess = 0;
// Standard input ended while a prompt was waiting for a name.
inline constexpr int kInputEnded = 1;
// A failure for which the system gave no usable error number.
inline constexpr int kUnknownFailure = 1;
// The command line cannot be used (EX_USAGE of sysexits.h). No file operation
// of this program fails with 64 in practice: it is ENONET on Linux and a lost
// network name on Windows.
inline constexpr int kUsageError = 64;
// --help and --version: their text cannot be written.
inline constexpr int kOutputFailed = 1;
// --check: a run would refuse the data file. --show: the edit file holds a value
// that no setting line gives.
inline constexpr int kNotSound = 1;
// --check and --show: the file cannot be read or is no edit file, or what they
// found cannot be written.
inline constexpr int kTrouble = 2;
// A write in place failed and the old bytes could not all be written back: the
// edit file may hold part of its old and part of its new contents.
inline constexpr int kRestoreFailed = 250;
// The edit file or the data file was refused as a whole ("Data error").
inline constexpr int kDataError = 251;
// At least one setting line was in error.
inline constexpr int kLineErrors = 255;
}  // namespace exit_status

// The exit status for a failed system call: its error number where that fits in a
// status byte and is not 0, else kUnknownFailure; kRestoreFailed for a write in
// place that could not be undone. No failure ever ends with 0.
inline int exitStatusFor(const SystemError& error) {
  if (error.kind() == SystemError::Kind::restoreFailed) return exit_status::kRestoreFailed;
  const int number = error.number();
  return number > 0 && number < 256 ? number : exit_status::kUnknownFailure;
}
