// New files beside the edit file, for the write-back and the backup: each made
// under a temporary name (temporary_name.h), so that a later write-back knows
// what a killed run left, and removed only while its name still holds it.
#pragma once

#include <optional>
#include <string>

#include "os/system.h"

// A new file beside the edit file: its handle, its name and its identity.
struct NewFile {
  OwnedFile file;
  std::string name;
  FileIdentity identity;
};

// A new, empty file beside the edit file `edit` under a temporary name of its
// own; refused where the folder lets no file be made.
SysResult<NewFile> createBeside(SystemServices& system, FileHandle edit);

// Gives the file that the edit file's name holds a second name, a temporary one
// of its own, and returns that name; unsupported where the folder has no links.
SysResult<std::string> linkBeside(SystemServices& system, FileHandle edit);

// Takes the temporary name `name` out of the folder. It is removed when it
// still refers to `ours`, and only then; a file that another program put under
// it is renamed to a kept name (temporary_name.h), which no run removes. Returns
// that name, or nothing when none was needed (or the name could not be looked
// at, and is left for a later run).
std::optional<std::string> clearTemporary(SystemServices& system, FileHandle edit,
                                          const std::string& name, const FileIdentity& ours);

// The same for a name just seen to refer to `now`.
std::optional<std::string> clearTemporarySeen(SystemServices& system, FileHandle edit,
                                              const std::string& name, const FileIdentity& ours,
                                              const FileIdentity& now);

// Removes what killed runs left beside the edit file: names that are temporary
// names of this edit file. The edit file's lock keeps live runs out.
void removeLeftovers(SystemServices& system, FileHandle edit);
