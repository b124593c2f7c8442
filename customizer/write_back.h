// The end of a run whose setting lines were all accepted: the old contents are
// kept beside the edit file where asked, and the image replaces them.
#pragma once

#include <string>

#include "customizer/loaded_edit_file.h"
#include "writeback/write_policy.h"

// Replaces the contents of the file that `edit` was loaded from with its image,
// under the write policy (writeback/write_policy.h), which may have a note.
SysResult<WriteBackNote> writeBack(SystemServices& system, const LoadedEditFile& edit);

// Keeps the bytes that `edit` was loaded with beside it, under its name and
// `suffix` (writeback/backup.h).
SysResult<> keepBackup(SystemServices& system, const LoadedEditFile& edit,
                       const std::string& suffix);
