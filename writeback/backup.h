// The backup of an edit file: the bytes the load read, kept beside it before the
// write-back changes it.
#pragma once

#include <string>

#include "os/system.h"

// Writes the bytes read through `edit` to a new file beside it under a temporary
// name, gives it what of the edit file it can carry (owner, group, mode,
// attributes, times; it is at most as readable as its owner's own files where
// they cannot be given), flushes it and renames it to the edit file's name and
// `suffix`, replacing an older backup (a link of that name is replaced, not
// followed); then flushes the folder. Whatever fails, the new file goes and no
// backup is made.
SysResult<> keepBackupCopy(SystemServices& system, FileHandle edit, const std::string& suffix);
