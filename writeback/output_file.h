// The write-back to a file that the user names (-o FILE), the edit file left as
// it was: the output file made as safely as an edit file is replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "os/system.h"
#include "writeback/write_policy.h"

// Writes `bytes` to the file `name` (a path taken exactly as given) instead of
// to the edit file `edit`, which is only read. The edit file was opened as
// every run opens it, with its lock, although it is not written: a run that
// writes it meanwhile finishes first, so that `bytes` come from a whole
// version, as --diff and --show read it.
//
// Where `name` is a file already, it is replaced as an edit file is
// (replaceContents): it keeps its own owner, mode and ACLs, its lock is taken
// while the run waits for another run on it, and with `backup` its old
// contents are kept under a name of that naming. Where it is the edit file itself
// (by another name too), that is the ordinary write-back of the edit file.
//
// Where nothing has the name, a new file is made beside it under a temporary
// name, locked, written, given the edit file's permissions (not its owner: the
// one running makes it) and flushed; then it takes the name only while the name
// is free, else the run fails with exists. Whatever fails, the temporary file
// goes and the name is left as it was.
WriteBackOutcome writeOutputFile(SystemServices& system, FileHandle edit, const std::string& name,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<BackupNaming>& backup);
