#include "os/windows/win_calls.h"

WinCalls WinCalls::real() {
  WinCalls calls;
  calls.createFile = CreateFileW;
  calls.reOpenFile = ReOpenFile;
  calls.closeHandle = CloseHandle;
  calls.readFile = ReadFile;
  calls.writeFile = WriteFile;
  calls.setFilePointerEx = SetFilePointerEx;
  calls.flushFileBuffers = FlushFileBuffers;
  calls.getFileType = GetFileType;
  calls.getFileInformationByHandle = GetFileInformationByHandle;
  calls.getFinalPathNameByHandle = GetFinalPathNameByHandleW;
  calls.lockFileEx = LockFileEx;
  calls.findFirstFile = FindFirstFileW;
  calls.findNextFile = FindNextFileW;
  calls.findClose = FindClose;
  calls.deleteFile = DeleteFileW;
  calls.replaceFile = ReplaceFileW;
  calls.moveFileEx = MoveFileExW;
  calls.createFileMapping = CreateFileMappingW;
  calls.mapViewOfFile = MapViewOfFile;
  calls.unmapViewOfFile = UnmapViewOfFile;
  return calls;
}
