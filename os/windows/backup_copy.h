// The backup of an edit file on Windows: the bytes the load read, kept beside it
// before the write-back changes it.
#pragma once

#include <windows.h>

#include <string>

#include "os/windows/edit_file.h"

// Writes `file.loaded` to a new file in the edit file's folder under a temporary
// name (see os/temporary_name.h, so that a killed run's leftover is removed by a
// later write-back), flushes it and moves it to the edit file's path and
// `suffix`, replacing an older backup, written through. Whatever fails, the
// temporary file goes and no backup is made. Returns 0 or the Windows error code.
DWORD keepWindowsBackupCopy(const WindowsEditFile& file, const std::wstring& suffix);
