#include "os/windows/backup_copy.h"

#include "os/windows/new_file.h"

DWORD keepWindowsBackupCopy(const WinCalls& calls, const WindowsEditFile& file,
                            const std::wstring& suffix) {
  const PathParts parts = splitPath(file.path);
  HANDLE created = INVALID_HANDLE_VALUE;
  std::wstring temporary;
  if (const DWORD error =
          createTemporaryFile(calls, parts, FILE_ATTRIBUTE_NORMAL, created, temporary))
    return error;
  DWORD error = static_cast<DWORD>(writeAll(calls, created, file.loaded).error);
  if (error == 0 && !calls.flushFileBuffers(created)) error = GetLastError();
  if (!calls.closeHandle(created) && error == 0) error = GetLastError();
  if (error == 0 && !calls.moveFileEx(temporary.c_str(), (file.path + suffix).c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) calls.deleteFile(temporary.c_str());
  return error;
}
