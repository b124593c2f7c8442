/*
 * Writes the loaded bytes of an edited file to a temporary file beside it, then renames that to
 * the file's path plus a suffix. An older copy is replaced only once the new one is written and
 * flushed. The result is 0 or a Windows error code.
 */
#include "os/windows/backup_copy.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "os/temporary_name.h"
#include "os/windows/text.h"
#include "os/write_all.h"

namespace {
// How many temporary names are tried before giving up.
constexpr int kNameAttempts = 100;
}  // namespace

DWORD keepWindowsBackupCopy(const WindowsEditFile& file, const std::wstring& suffix) {
  const std::size_t slash = file.path.find_last_of(L"\\/");
  // The separator stays with the folder: `C:\a\b.txt` splits into `C:\a\` and `b.txt`. Without one
  // the folder is empty and the name relative.
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : file.path.substr(0, slash + 1);
  const std::wstring name = file.path.substr(folder.size());
  std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = folder + widen(temporaryName(narrow(name, CP_UTF8), random()), CP_UTF8);
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a taken name is worth another try; other errors end the loop.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;
  const WriteOutcome written =
      writeEvery(file.loaded, ERROR_WRITE_FAULT, [&](std::string_view rest, std::size_t) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
        DWORD count = 0;
        if (!WriteFile(handle, rest.data(), chunk, &count, nullptr))
          return WriteOutcome{0, static_cast<int>(GetLastError())};
        return WriteOutcome{count, 0};
      });
  DWORD error = static_cast<DWORD>(written.error);
  if (error == 0 && !FlushFileBuffers(handle)) error = GetLastError();
  // Opened without sharing, the file cannot be renamed or deleted until this handle is closed.
  CloseHandle(handle);
  if (error == 0 && !MoveFileExW(temporary.c_str(), (file.path + suffix).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) DeleteFileW(temporary.c_str());
  return error;
}
