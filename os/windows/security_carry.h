// Carrying a file's attributes and security to the new file that replaces it or
// backs it up, on Windows.
#pragma once

#include <windows.h>

#include "os/windows/win_calls.h"

// Gives the new file `to` the attributes of `from` that a new file can have
// (hidden, system, archive, not indexed), its access control list (protected
// from the folder's where `from`'s is), and with `times` its times; then reads
// them back with its owner. True when `to` ends up with all of them as `from`
// has them. `from` is open for READ_CONTROL, `to` for READ_CONTROL and WRITE_DAC.
bool carrySecurity(const WinCalls& calls, HANDLE from, HANDLE to, bool times);
