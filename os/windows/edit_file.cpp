#include "os/windows/edit_file.h"

#include <optional>
#include <utility>

#include "os/windows/owned_handle.h"

namespace {

// The lock file beside an edit file of the name `name`: hidden, made by the
// first run and kept for the next ones.
constexpr const wchar_t* kLockPrefix = L".customizer-lock-";
// Where the lock lies when the edit file itself holds it: far past the end of
// any file, so that it hinders no read or write.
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

HANDLE openToRead(const WinCalls& calls, const std::wstring& path) {
  return calls.createFile(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Makes sure `handle` is a file on a disk; its information, or the error code.
DWORD diskFileInformation(const WinCalls& calls, HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  if (calls.getFileType(handle) != FILE_TYPE_DISK) return ERROR_INVALID_PARAMETER;
  if (!calls.getFileInformationByHandle(handle, &info)) return GetLastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  return 0;
}

// The folder (with its last backslash) and the name of the file `name` names.
DWORD findFile(const WinCalls& calls, const std::wstring& name, WindowsEditFile& file) {
  const OwnedHandle found(calls.closeHandle, openToRead(calls, name));
  if (!found.isOpen()) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (const DWORD error = diskFileInformation(calls, found.get(), info)) return error;
  const std::optional<std::wstring> path = finalPathOf(calls, found.get());
  if (!path) return GetLastError();
  const std::size_t slash = path->find_last_of(L"\\/");
  file.folder = path->substr(0, slash + 1);
  file.name = path->substr(slash + 1);
  return 0;
}

bool lockWhole(const WinCalls& calls, HANDLE handle, DWORD offsetHigh) {
  OVERLAPPED at = {};
  at.OffsetHigh = offsetHigh;
  return calls.lockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
}

}  // namespace

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

DWORD openWindowsEditFile(const WinCalls& calls, const std::wstring& name, WindowsEditFile& file) {
  WindowsEditFile found;
  if (const DWORD error = findFile(calls, name, found)) return error;
  found.lock = calls.createFile((found.folder + kLockPrefix + found.name).c_str(),
                                GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (found.lock != INVALID_HANDLE_VALUE && !lockWhole(calls, found.lock, 0)) {
    const DWORD error = GetLastError();
    closeWindowsEditFile(calls, found);
    return error;
  }
  found.file = openToRead(calls, found.folder + found.name);
  BY_HANDLE_FILE_INFORMATION info;
  DWORD error = found.file == INVALID_HANDLE_VALUE ? GetLastError()
                                                   : diskFileInformation(calls, found.file, info);
  // A folder in which no lock file can be made: the edit file holds the lock,
  // and is written in place, as no new file can be made there either.
  if (error == 0 && found.lock == INVALID_HANDLE_VALUE &&
      !lockWhole(calls, found.file, kLockOffsetHigh))
    error = GetLastError();
  if (error != 0) {
    closeWindowsEditFile(calls, found);
    return error;
  }
  found.identity = identityOf(info);
  file = std::move(found);
  return 0;
}

void closeWindowsEditFile(const WinCalls& calls, const WindowsEditFile& file) {
  if (file.file != INVALID_HANDLE_VALUE) calls.closeHandle(file.file);
  if (file.lock != INVALID_HANDLE_VALUE) calls.closeHandle(file.lock);
}
