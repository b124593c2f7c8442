/*
 * Replaces entries in a table of Win32 calls with closures that hold the entry they replace, so
 * code that works through the table can meet failures and short writes. In withFaults the calls go
 * through `planned` or `wrap` with the caller's plan, which is held by reference and must outlive
 * the returned table. The two functions each take a table and return one, so they can be stacked.
 */
#include "tests/windows_faults.h"

#include <algorithm>

namespace {

struct Windows {
  static void setError(int error) { SetLastError(static_cast<DWORD>(error)); }
  // TerminateProcess runs no destructors or exit handlers, so what the process has on disk at that
  // moment stays there.
  static void killNow() { TerminateProcess(GetCurrentProcess(), 137); }
};

const char* createName(DWORD access, DWORD disposition) {
  // The order decides the name: an open with GENERIC_WRITE and DELETE is "to create" under
  // CREATE_NEW, but "to rename" under OPEN_EXISTING, as DELETE is tested before GENERIC_WRITE.
  if (disposition == CREATE_NEW) return "createFile to create";
  if (disposition == OPEN_ALWAYS) return "createFile to lock";
  if (access == 0) return "createFile to look";
  if ((access & DELETE) != 0) return "createFile to rename";
  if ((access & GENERIC_WRITE) != 0) return "createFile to write";
  return "createFile to read";
}

}  // namespace

WinCalls withFaults(WinCalls real, FaultPlan& plan) {
  WinCalls calls = std::move(real);
  // The capture copies the old entry before the assignment replaces it; looking it up at call time
  // would make the closure call itself.
  calls.createFile = [real = calls.createFile, &plan](
                         LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE templateFile) {
    return planned<Windows>(plan, createName(access, disposition), INVALID_HANDLE_VALUE, [&] {
      return real(name, access, share, security, disposition, flags, templateFile);
    });
  };
  calls.closeHandle = [real = calls.closeHandle, &plan](HANDLE handle) {
    if (plan.action != FaultPlan::Action::fail)
      return planned<Windows>(plan, "closeHandle", FALSE, [&] { return real(handle); });
    // Under a fail action the handle is closed first and `planned` only hands on the result, so a
    // reported failure leaks no handle.
    const BOOL closed = real(handle);
    return planned<Windows>(plan, "closeHandle", FALSE, [&] { return closed; });
  };
  wrap<Windows>(calls.reOpenFile, "reOpenFile", plan, INVALID_HANDLE_VALUE);
  wrap<Windows>(calls.readFile, "readFile", plan, FALSE);
  wrap<Windows>(calls.writeFile, "writeFile", plan, FALSE);
  wrap<Windows>(calls.flushFileBuffers, "flushFileBuffers", plan, FALSE);
  wrap<Windows>(calls.getFileType, "getFileType", plan, DWORD{FILE_TYPE_UNKNOWN});
  wrap<Windows>(calls.getFileInformationByHandle, "getFileInformationByHandle", plan, FALSE);
  wrap<Windows>(calls.getFinalPathNameByHandle, "getFinalPathNameByHandle", plan, DWORD{0});
  wrap<Windows>(calls.lockFileEx, "lockFileEx", plan, FALSE);
  wrap<Windows>(calls.findFirstFile, "findFirstFile", plan, INVALID_HANDLE_VALUE);
  wrap<Windows>(calls.findNextFile, "findNextFile", plan, FALSE);
  wrap<Windows>(calls.findClose, "findClose", plan, FALSE);
  wrap<Windows>(calls.deleteFile, "deleteFile", plan, FALSE);
  wrap<Windows>(calls.setFileInformationByHandle, "setFileInformationByHandle", plan, FALSE);
  // The security calls return their error code directly, so failure must be a nonzero value here;
  // 0 would read as ERROR_SUCCESS.
  wrap<Windows>(calls.getSecurityInfo, "getSecurityInfo", plan, DWORD{ERROR_GEN_FAILURE});
  wrap<Windows>(calls.setSecurityInfo, "setSecurityInfo", plan, DWORD{ERROR_GEN_FAILURE});
  wrap<Windows>(calls.moveFileEx, "moveFileEx", plan, FALSE);
  wrap<Windows>(calls.createHardLink, "createHardLink", plan, FALSE);
  // A failed mapping is a null handle, unlike the INVALID_HANDLE_VALUE of the calls that open
  // files.
  wrap<Windows>(calls.createFileMapping, "createFileMapping", plan, static_cast<HANDLE>(nullptr));
  wrap<Windows>(calls.mapViewOfFile, "mapViewOfFile", plan, static_cast<LPVOID>(nullptr));
  wrap<Windows>(calls.unmapViewOfFile, "unmapViewOfFile", plan, FALSE);
  return calls;
}

WinCalls withShortWrites(WinCalls real, std::size_t most) {
  WinCalls calls = std::move(real);
  calls.writeFile = [real = calls.writeFile, most](HANDLE file, LPCVOID buffer, DWORD count,
                                                   LPDWORD done, LPOVERLAPPED at) {
    // With `most` 4, a caller that has 10 bytes to store must loop: 4, 4, then 2.
    return real(file, buffer, std::min<DWORD>(count, static_cast<DWORD>(most)), done, at);
  };
  return calls;
}
