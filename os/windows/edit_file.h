// The edit file on Windows, as the load found it: the folder it lies in and its
// name there (links resolved, the name in the file's own case), its identity, and
// the lock by which runs on it take turns. Everything after the load works on
// that folder and name and checks that identity, so that the file that was
// loaded is the file written.
//
// The lock is held on a lock file beside the edit file, not on the edit file:
// Windows (and Wine) cannot rename over a file that any handle holds open, so a
// run that waits holds no handle on the edit file, and the run that writes it
// holds none once it renames its new file over it.
#pragma once

#include <windows.h>

#include <string>

#include "os/system.h"
#include "os/windows/win_calls.h"

// Every sharing of a file: others may read, write, rename and delete it while the
// run holds it, as the edit file's write-back and other programs need.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which file a handle refers to: the volume and the file's index on it.
FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info);

struct WindowsEditFile {
  // The lock file, locked; or, where no lock file can be made beside the edit
  // file, INVALID_HANDLE_VALUE and `file` holds the lock.
  HANDLE lock = INVALID_HANDLE_VALUE;
  // The edit file open for reading, sharing everything, until it is opened for
  // writing.
  HANDLE file = INVALID_HANDLE_VALUE;
  // The folder with its last backslash, and the name in it.
  std::wstring folder;
  std::wstring name;
  FileIdentity identity;
  // The bytes that were read through `file`, from the file's start.
  std::string loaded;
};

// Opens `name` as the edit file: only a file on a disk (not a folder, a device
// or a pipe, refused at once with ERROR_ACCESS_DENIED or ERROR_INVALID_PARAMETER).
// Its path is learnt from a first handle, closed at once; then the run waits for
// the lock file's lock (LockFileEx, which reaches other machines on a network
// share), and then opens what the path holds now, which a run before it may have
// replaced. Returns 0 and fills `file`, or the Windows error code. Every call goes
// through `calls`.
DWORD openWindowsEditFile(const WinCalls& calls, const std::wstring& name, WindowsEditFile& file);

// Closes the file and the lock file, which releases the lock.
void closeWindowsEditFile(const WinCalls& calls, const WindowsEditFile& file);
