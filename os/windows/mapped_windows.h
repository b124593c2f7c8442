// Windows of a file mapped for reading (SystemServices::mapWindow on Windows): a
// read-only view of a section of the file. Windows refuses to cut short a file
// that has a view mapped, so the bytes of a window stay the file's.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "os/system.h"
#include "os/windows/win_calls.h"

// Whether `file` is a file on a disk, which can be mapped, and its size then.
bool isMappableFile(const WinCalls& calls, HANDLE file, std::uint64_t& size);

// Maps [offset, offset + size) of `file` for reading through `calls`; 0, or the
// error of the call that failed.
DWORD mapFileWindow(const WinCalls& calls, HANDLE file, std::uint64_t offset, std::size_t size,
                    MappedWindow& window);

// Unmaps a window that mapFileWindow gave.
void unmapFileWindow(const WinCalls& calls, const MappedWindow& window);
