#include "os/windows/edit_file.h"

#include <optional>
#include <utility>

#include "os/windows/owned_handle.h"

namespace {

// Where the lock lies: far past the end of any file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFF0;

// The path of the file `handle` refers to, as Windows resolved it.
std::optional<std::wstring> finalPathOf(const WinCalls& calls, HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        calls.getFinalPathNameByHandle(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// Makes sure the file found is a file on a disk and waits for its lock. Returns
// 0 or the error code, or nothing when meanwhile `name` came to refer to another
// file.
std::optional<DWORD> lockDiskFile(const WinCalls& calls, const std::wstring& name,
                                  WindowsEditFile& file) {
  if (calls.getFileType(file.handle) != FILE_TYPE_DISK) return DWORD{ERROR_INVALID_PARAMETER};
  BY_HANDLE_FILE_INFORMATION info;
  if (!calls.getFileInformationByHandle(file.handle, &info)) return GetLastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return DWORD{ERROR_ACCESS_DENIED};
  file.identity = identityOf(info);
  OVERLAPPED at = {};
  at.OffsetHigh = kLockOffsetHigh;
  if (!calls.lockFileEx(file.handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) return GetLastError();
  const DWORD error = checkStillThere(calls, name, file.identity);
  if (error == DWORD{kFileReplacedError}) return std::nullopt;
  if (error != 0) return error;
  const std::optional<std::wstring> path = finalPathOf(calls, file.handle);
  if (!path) return GetLastError();
  file.path = *path;
  return DWORD{0};
}

}  // namespace

WindowsFileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

DWORD openWindowsEditFile(const WinCalls& calls, const std::wstring& name, WindowsEditFile& file) {
  for (;;) {
    WindowsEditFile found;
    found.handle = calls.createFile(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (found.handle == INVALID_HANDLE_VALUE) return GetLastError();
    const std::optional<DWORD> locked = lockDiskFile(calls, name, found);
    if (locked && *locked == 0) {
      file = std::move(found);
      return 0;
    }
    closeWindowsEditFile(calls, found);
    if (locked) return *locked;
  }
}

void closeWindowsEditFile(const WinCalls& calls, const WindowsEditFile& file) {
  calls.closeHandle(file.handle);
}

DWORD checkStillThere(const WinCalls& calls, const std::wstring& path,
                      const WindowsFileIdentity& identity) {
  // No access asked for: a program that holds the file without sharing does not
  // keep it from being looked at.
  BY_HANDLE_FILE_INFORMATION info;
  {
    const OwnedHandle handle(calls.closeHandle,
                             calls.createFile(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.isOpen()) return GetLastError();
    // The error is read before the close can set another.
    if (!calls.getFileInformationByHandle(handle.get(), &info)) return GetLastError();
  }
  return identityOf(info) == identity ? 0 : DWORD{kFileReplacedError};
}
