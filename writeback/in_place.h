// The in-place road of the write policy (see write_policy.h).
#pragma once

#include <cstdint>
#include <span>

#include "os/system.h"

// Writes `bytes` over the contents of the edit file `edit` through `writer`, its
// name opened for writing, which must refer to `loaded` right before and right
// after; after a failure, puts back the bytes read at the load over what was
// changed, and when that fails too the error is restoreFailed.
SysResult<> writeInPlace(SystemServices& system, FileHandle edit, FileHandle writer,
                         const FileIdentity& loaded, std::span<const std::uint8_t> bytes);

// fileReplaced unless the edit file's name refers to `loaded`; the error of
// looking, when it cannot be looked at.
SysResult<> checkStillThere(SystemServices& system, FileHandle edit, const FileIdentity& loaded);
