// Carrying a file's metadata to the new file that replaces it or backs it up.
#pragma once

#include "os/posix/os_calls.h"

// Gives the new file `to` the owner and group of `from` first (a change of owner
// clears the set-user-ID and set-group-ID bits), then its whole mode, then its
// extended attributes (which hold ACLs), and with `times` its access and
// modification times; the result is read back, since a system may drop a bit
// silently. True when all of it was carried; otherwise `to` is left readable and
// writable by its owner only.
bool carryMetadata(const OsCalls& calls, int from, int to, bool times);
