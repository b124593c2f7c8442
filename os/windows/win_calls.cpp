/*
 * Fills a table with the Windows functions themselves, so that a call through an entry goes
 * straight to the system. Functions whose parameters match the entry are assigned as they are; the
 * two security calls need a lambda that supplies the arguments the table leaves out.
 */
#include "os/windows/win_calls.h"

#include <aclapi.h>

WinCalls WinCalls::real() {
  WinCalls calls;
  calls.createFile = CreateFileW;
  calls.reOpenFile = ReOpenFile;
  calls.closeHandle = CloseHandle;
  calls.readFile = ReadFile;
  calls.writeFile = WriteFile;
  calls.flushFileBuffers = FlushFileBuffers;
  calls.getFileType = GetFileType;
  calls.getFileInformationByHandle = GetFileInformationByHandle;
  calls.getFinalPathNameByHandle = GetFinalPathNameByHandleW;
  calls.lockFileEx = LockFileEx;
  calls.findFirstFile = FindFirstFileW;
  calls.findNextFile = FindNextFileW;
  calls.findClose = FindClose;
  calls.deleteFile = DeleteFileW;
  calls.setFileInformationByHandle = SetFileInformationByHandle;
  // The owner, group and list returned here point into the descriptor's memory, so they are valid
  // only until the caller frees it with LocalFree.
  calls.getSecurityInfo = [](HANDLE file, SECURITY_INFORMATION parts, PSID* owner, PSID* group,
                             PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
    return GetSecurityInfo(file, SE_FILE_OBJECT, parts, owner, group, dacl, nullptr, descriptor);
  };
  calls.setSecurityInfo = [](HANDLE file, SECURITY_INFORMATION parts, PSID owner, PACL dacl) {
    return SetSecurityInfo(file, SE_FILE_OBJECT, parts, owner, nullptr, dacl, nullptr);
  };
  calls.moveFileEx = MoveFileExW;
  calls.createHardLink = CreateHardLinkW;
  calls.createFileMapping = CreateFileMappingW;
  calls.mapViewOfFile = MapViewOfFile;
  calls.unmapViewOfFile = UnmapViewOfFile;
  return calls;
}
