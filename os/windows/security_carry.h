// Carrying a file's attributes and security to the new file that replaces it or
// backs it up, on Windows.
#pragma once

#include <windows.h>

#include "os/system.h"
#include "os/windows/win_calls.h"

// Gives the new file `to` the attributes of `from` that a new file can have
// (hidden, system, archive, not indexed), and with `copy` its times; then reads
// them back with its owner and access control list. True when `to` has all of
// them as `from` has them. For a new file that is to take the name the security
// is not set but compared: a new file gets the folder's, as the old one mostly
// has; Wine, which keeps a file's security in its POSIX mode, turns a security
// set on a file into a mode of its own (600 into 770), and only the comparison
// keeps the mode. A `copy` (a backup) is given the access control list, and the
// owner where the user may give it; where they do not read back the same it is
// left to its owner alone, so that it is never more readable than the file, and
// the error is that of leaving it so. `from` is open for READ_CONTROL, `to` for
// READ_CONTROL, WRITE_DAC and WRITE_OWNER.
SysResult<bool> carrySecurity(const WinCalls& calls, HANDLE from, HANDLE to, bool copy);

// Gives `to` the attributes of `from` that a replacement carries (hidden, system,
// archive, not indexed), and nothing of its security: true when they were given.
bool carryFileAttributes(const WinCalls& calls, HANDLE from, HANDLE to);
