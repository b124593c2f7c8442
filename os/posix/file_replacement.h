// Writing the edit file back: by replacing it with a new file when nothing is
// lost by it, else in place.
#pragma once

#include <cstdint>
#include <span>

#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"

// Replaces the contents of the edit file `file` with `bytes`. Works on the folder
// and the name that `file` holds, never on a name looked up again.
//
// First the name must still refer to the file that was loaded, else ESTALE:
// someone replaced it during the run (by another file, or a symbolic link), and
// nothing is touched. Then it is opened for writing (a file the run may not write
// is not written), and checked again through that descriptor; where that open
// gave the loaded file a new identity (an overlay file system's copy-up, which the
// loaded descriptor follows), `file` takes it. Temporary files that killed runs
// left beside this edit file are removed (the lock keeps live runs out).
//
// Atomic road, for a file of a single link: a new file in the same folder, without
// a name where the system offers it (O_TMPFILE), else under a temporary name; it
// is written in full, given the old file's owner and group, then its whole mode,
// then its extended attributes (which hold ACLs), checked to carry exactly those,
// and flushed. Then it takes the name: where the system can exchange two names
// (RENAME_EXCHANGE) the two are exchanged and the file that comes out must be the
// loaded one, else it is exchanged back and the run fails with ESTALE; elsewhere
// the name is checked once more and the new file renamed over it. Then the folder
// is flushed as far as it can be (a run whose rename succeeded has succeeded).
// Whatever fails, the new file goes and the old one stays as it was.
//
// In-place road, where the new file could not carry everything (a second link,
// an owner or group or mode or attribute it cannot be given, a folder in which no
// file can be created, a file system that refuses chmod) or cannot take the name
// (EBUSY for a file mounted on it, EXDEV): `bytes` are written over the old
// contents with every signal that can be blocked blocked, every write's count
// checked, and the file flushed; the name must refer to the file right before
// and right after. When the write fails part way, or the name came to refer to
// another file meanwhile (ESTALE), the bytes read at the load are written back
// over what was changed.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT are blocked for the whole of it and take
// effect right after; SIGXFSZ is ignored, so that a write over the file size
// limit fails with EFBIG. Returns 0 or the error number.
int replaceFileContents(const OsCalls& calls, EditFile& file, std::span<const std::uint8_t> bytes);
