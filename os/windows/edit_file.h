// The edit file on Windows, as the load found it: its handle, which holds the
// run's lock, the path that handle's file had then (links resolved, the name in
// the file's own case) and its identity. The write-back works on that path and
// checks that identity, so that the file that was loaded is the file written.
#pragma once

#include <windows.h>

#include <string>

#include "os/system.h"
#include "os/windows/win_calls.h"

// Every sharing of a file: others may read, write, rename and delete it while the
// run holds it, as the edit file's write-back and other programs need.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which file a handle or path refers to: the volume and the file's index on it.
struct WindowsFileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  friend bool operator==(const WindowsFileIdentity&, const WindowsFileIdentity&) = default;
};

WindowsFileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info);

struct WindowsEditFile {
  // Open for reading, sharing reading, writing and deleting, so that the
  // write-back can replace the file; it holds the lock until it is closed.
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring path;
  WindowsFileIdentity identity;
  // The bytes that were read through `handle`, from the file's start.
  std::string loaded;
};

// Opens `name` as the edit file: only a file on a disk (not a folder, a device
// or a pipe, refused at once with ERROR_ACCESS_DENIED or ERROR_INVALID_PARAMETER).
// Then the run waits for the file's lock (a byte range far past any file's end, so
// that it hinders no read or write), and if meanwhile the name came to refer to
// another file (a run before it replaced it), it starts over. Returns 0 and fills
// `file`, or the Windows error code.
// Every call goes through `calls`.
DWORD openWindowsEditFile(const WinCalls& calls, const std::wstring& name, WindowsEditFile& file);

// Closes the file, which releases the lock.
void closeWindowsEditFile(const WinCalls& calls, const WindowsEditFile& file);

// 0 when `path` still refers to `identity`; else kFileReplacedError (system.h),
// or the error code of opening it.
DWORD checkStillThere(const WinCalls& calls, const std::wstring& path,
                      const WindowsFileIdentity& identity);
