// The end of a run whose setting lines were all accepted: the image replaces the
// old contents, which are kept beside the edit file where asked.
#pragma once

#include <optional>
#include <string>

#include "customizer/loaded_edit_file.h"
#include "writeback/write_policy.h"

// Replaces the contents of the file that `edit` was loaded from with its image,
// under the write policy (writeback/write_policy.h), which may have a note. With
// `backup` the old contents are kept under a name of that naming
// (writeback/backup.h); a backup that cannot be kept fails it with
// backupFailed, and nothing is written.
WriteBackOutcome writeBack(SystemServices& system, const LoadedEditFile& edit,
                           const std::optional<BackupNaming>& backup);

// The same, but the image is written to the file `outputName` instead, and the
// edit file is left as it was (writeback/output_file.h); the backup is of the
// output file's old contents.
WriteBackOutcome writeBackTo(SystemServices& system, const LoadedEditFile& edit,
                             const std::string& outputName,
                             const std::optional<BackupNaming>& backup);
