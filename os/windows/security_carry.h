// Carrying a file's attributes and security to the new file that replaces it or
// backs it up, on Windows.
#pragma once

#include <windows.h>

#include "os/windows/win_calls.h"

// Gives the new file `to` the attributes of `from` that a new file can have
// (hidden, system, archive, not indexed), and with `times` its times; then reads
// them back with its owner and access control list. True when `to` has all of
// them as `from` has them. The security is not set but compared: a new file gets
// the folder's, as the old one mostly has; Wine, which keeps a file's security in
// its POSIX mode, turns a security set on a file into a mode of its own (600
// into 770), and only the comparison keeps the mode. `from` and `to` are open
// for READ_CONTROL.
bool carrySecurity(const WinCalls& calls, HANDLE from, HANDLE to, bool times);

// Gives `to` the attributes of `from` that a replacement carries (hidden, system,
// archive, not indexed), and nothing of its security: true when they were given.
bool carryFileAttributes(const WinCalls& calls, HANDLE from, HANDLE to);
