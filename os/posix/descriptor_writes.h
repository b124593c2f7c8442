// Writing a whole buffer to a descriptor.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "os/posix/os_calls.h"
#include "os/write_all.h"

// Writes every byte of `bytes` to `fd`, going on after an interrupted or a short
// write. Returns 0, or the error number of the write that failed: a write that
// stores nothing at all fails with ENOSPC.
int writeAll(const OsCalls& calls, int fd, std::string_view bytes);
