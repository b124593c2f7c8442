// The backup of an edit file: the bytes the load read, kept beside it when the
// write-back changes it, under a name chosen as cp's --backup chooses one. The
// old file itself becomes the backup where the new file takes its name
// (write_policy.h); elsewhere it is a copy, made here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "os/system.h"

// How the backup is named.
struct BackupNaming {
  enum class Kind {
    // The edit file's name and the suffix; an older backup of that name is
    // replaced.
    simple,
    // NAME.~N~, N one past the highest such number beside the file; no file is
    // replaced.
    numbered,
    // Numbered where a numbered backup lies beside the file, else simple.
    existing,
  };
  Kind kind = Kind::simple;
  std::string suffix = "~";

  // A simple backup of `suffix`; so that a suffix stands for its backup.
  BackupNaming(std::string suffix) : suffix(std::move(suffix)) {}
  BackupNaming(Kind kind, std::string suffix = "~") : kind(kind), suffix(std::move(suffix)) {}
};

// The name that a backup takes, and its number where it is numbered.
struct BackupName {
  std::string name;
  std::optional<std::uint64_t> number;
};

// The name that the backup of the edit file `edit` takes, as `naming` says. The
// numbers are those of the folder's names; where the folder cannot be listed, a
// numbered backup starts at 1 (and takes the next free number when it is kept)
// and `existing` is simple.
BackupName backupNameOf(SystemServices& system, FileHandle edit, const BackupNaming& naming);

// Gives the file under the temporary name `from`, of identity `file`, the name
// `backup`: a simple name by renaming over it (a link of that name is replaced,
// not followed); a numbered one without replacing any file: by a second name,
// after which `from` is taken out of the folder, or where the folder has no
// links by a rename to a name seen free; while a number is taken, the next one
// is tried, and `backup` is the name taken, or tried last.
SysResult<> placeBackup(SystemServices& system, FileHandle edit, const std::string& from,
                        const FileIdentity& file, BackupName& backup);

// Writes the bytes read through `edit` to a new file beside it under a temporary
// name, gives it what of the edit file it can carry (owner, group, mode,
// attributes, times; it is at most as readable as its owner's own files where
// they cannot be given), flushes it and places it as `backup`; then flushes the
// folder. Whatever fails, the new file goes and no backup is made.
SysResult<> keepBackupCopy(SystemServices& system, FileHandle edit, BackupName& backup);
