// The write policy: how the contents of an edit file are replaced, the same on
// every system, over the seam's plain file operations (see os/system.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "os/system.h"
#include "writeback/backup.h"

// What a write-back has to tell, mostly nothing: a sentence on a file of another
// program's that it met in its way, and where it keeps it.
using WriteBackNote = std::optional<std::string>;

// What a write-back came to: its error, if it failed, and whether that is the
// backup's, which nothing is written without; its note, whether it failed or not
// (a failure's text says the same); and the name of the backup made, or tried
// last, if one was asked for.
struct WriteBackOutcome {
  WriteBackNote note;
  SystemError error;
  bool backupFailed = false;
  std::string backupName = {};
  // The file written was made by the write-back, so that no backup of it was kept.
  bool madeNew = false;
  bool ok() const { return !error.failed(); }
};

// Replaces the contents of the edit file `edit` with `bytes`, through the folder
// and name its handle remembers, never a name looked up again.
//
// First the name must still refer to the file that was loaded, else fileReplaced:
// someone replaced it during the run (by another file, or a symbolic link), and
// nothing is touched. Then it is opened for writing (a file the run may not write
// is not written), and checked again through that handle; where that open gave
// the loaded file a new identity (an overlay file system's copy-up, which the
// loaded handle follows), that identity is the one checked from then on. What
// killed runs left beside the file is removed (the lock keeps live runs out).
//
// Atomic road, for a file of a single name: a new file beside it under a
// temporary name, written in full, given the old file's owner, group, mode and
// extended attributes (carryMetadata), flushed; then it takes the name. Where
// the system can exchange two names the two are exchanged and the file that comes
// out must be the loaded one, else it is exchanged back and the run fails with
// fileReplaced; elsewhere the name is checked once more and the new file renamed
// over it. Then the folder is flushed. Whatever fails, the old file stays as it
// was, and nothing is removed that the run did not make.
//
// With `backupNaming` the old contents are kept under a name that it gives
// (backupNameOf, once the file is open for writing) too. On the
// atomic road the loaded file itself takes it, with its inode, owner, group,
// mode, ACLs and times: where the names were exchanged, the loaded file that
// came out; where the new file is renamed over the name, a second name given to
// it before, under a temporary name, then renamed to the backup's (where the
// folder has no links, a copy made before: keepBackupCopy). In place, the copy
// is made before the write. A backup that cannot be kept fails the write-back
// with backupFailed, the file as it was.
//
// In-place road, where the new file could not carry everything, no file can be
// made in the folder, or the name cannot be renamed over: `bytes` are written
// over the old contents, every write's count checked, and flushed; the name must
// refer to the file right before and right after. When that fails, the bytes read
// at the load are written back over what was changed; when that fails too, the
// error is restoreFailed and tells both failures.
//
// Nothing is removed that the run did not make: a file of another program's met
// under a name of the run's is kept under a name that no run removes, and the
// note says where, as the failure's text does.
WriteBackOutcome replaceContents(SystemServices& system, FileHandle edit,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<BackupNaming>& backupNaming = std::nullopt);
