// The backup of an edit file: the bytes the load read, kept beside it before the
// write-back changes it.
#pragma once

#include <string>

#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"

// Writes `file.loaded` to a new file in the edit file's folder under a temporary
// name (see os/temporary_name.h, so that a killed run's leftover is removed by a
// later write-back), with the edit file's permission bits, flushes it and renames
// it to the edit file's name and `suffix`, replacing an older backup; then flushes
// the folder as far as it can be. Whatever fails, the temporary file goes and no
// backup is made. Returns 0 or the error number.
int keepBackupCopy(const OsCalls& calls, const EditFile& file, const std::string& suffix);
