// Windows of a file mapped for reading (SystemServices::mapWindow on POSIX).
//
// A file that another program cuts short while it is mapped raises SIGBUS where
// its pages are gone. While a window is mapped, a handler of SIGBUS maps zeros
// over the window's pages from the one that faulted, so that the reading finds
// the bytes past the cut as 0 and the run goes on; a SIGBUS anywhere else is
// handed to the handler that was there before. The handler's sigaction and the
// mmap it makes are not in the OsCalls table: a handler cannot reach an object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/posix/os_calls.h"
#include "os/system.h"

// Maps [offset, offset + size) of `fd` for reading through `calls`.
CallResult<MappedWindow> mapFileWindow(const OsCalls& calls, int fd, std::uint64_t offset,
                                       std::size_t size);

// Unmaps a window that mapFileWindow gave.
void unmapFileWindow(const OsCalls& calls, const MappedWindow& window);
