// New files beside the edit file on Windows, for the write-back and the backup:
// made under a temporary name (os/temporary_name.h), so that a later write-back
// removes what a killed run left, and written whole through the call table.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "os/windows/win_calls.h"
#include "os/write_all.h"

// The folder part of a path, with its last backslash, and the name after it.
struct PathParts {
  std::wstring folder;
  std::wstring name;
};

PathParts splitPath(const std::wstring& path);

// A new file in `parts.folder` under a temporary name of `parts.name`, with
// `attributes`, open for writing; `path` gets its path. Returns 0 or the error
// code of the create that failed.
DWORD createTemporaryFile(const WinCalls& calls, const PathParts& parts, DWORD attributes,
                          HANDLE& created, std::wstring& path);

// Writes all of `bytes` at the handle's position, each write's count checked.
WriteOutcome writeAll(const WinCalls& calls, HANDLE handle, std::string_view bytes);
