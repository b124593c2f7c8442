// The backup of an edit file: the bytes the load read, kept beside it when the
// write-back changes it. On the atomic road the old file itself becomes the
// backup (write_policy.h); elsewhere it is a copy, made here.
#pragma once

#include <string>

#include "os/system.h"

// The name that the backup of the edit file `edit` takes: its name and `suffix`.
std::string backupNameOf(SystemServices& system, FileHandle edit, const std::string& suffix);

// Writes the bytes read through `edit` to a new file beside it under a temporary
// name, gives it what of the edit file it can carry (owner, group, mode,
// attributes, times; it is at most as readable as its owner's own files where
// they cannot be given), flushes it and renames it to `backupName`, replacing an
// older backup (a link of that name is replaced, not followed); then flushes the
// folder. Whatever fails, the new file goes and no backup is made.
SysResult<> keepBackupCopy(SystemServices& system, FileHandle edit, const std::string& backupName);
