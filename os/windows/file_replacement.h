// Writing the edit file back on Windows: by replacing it with a new file when
// nothing is lost by it, else in place.
#pragma once

#include <cstdint>
#include <span>

#include "os/windows/edit_file.h"

// Replaces the contents of the edit file `file` with `bytes`, through the path
// that `file` holds, never a name looked up again.
//
// First that path must still refer to the file that was loaded, else
// kFileReplacedError and nothing is touched. Then the loaded file itself is opened
// for writing through its handle (a file the run may not write, read-only for
// one, is not written). Temporary files that killed runs left beside this edit
// file are removed (the lock keeps live runs out).
//
// Atomic road, for a file of a single link: a new file under a temporary name in
// the same folder, with the old file's attributes but read-only (which Windows
// would otherwise drop), written in full and flushed; the path is checked once
// more and the new file replaces the old one, which keeps its name's case, its
// security descriptor (and ACLs) and its streams. Whatever fails, the new file goes
// and the old one stays as it was.
//
// In-place road, where the file has a second link, where no file can be created in
// the folder or where the replacement is refused for the rights it needs: `bytes`
// are written over the old contents and flushed; when that fails part way, the
// bytes read at the load are written back over what was changed.
//
// Every call goes through `calls`. Returns 0 or the Windows error code.
DWORD replaceWindowsFileContents(const WinCalls& calls, const WindowsEditFile& file,
                                 std::span<const std::uint8_t> bytes);
