// WinCalls: the table of the Win32 file calls that the system services make. The
// real table calls Windows; a test replaces any entry, for example to make the
// Nth call of a run fail (a failing call returns its failure and sets the error
// that GetLastError then reads, as Windows does).
//
// Not in the table: the console's calls (see console_device.h and console_keys.h),
// which touch no file; GetLastError and SetLastError, which only read and set the
// thread's error; GetFullPathNameW, which only makes a path of a name and the
// working folder; and the code page conversions, the clock and the granularity at
// which views of a file start (GetSystemInfo), which cannot fail.
#pragma once

#include <windows.h>

#include <functional>

struct WinCalls {
  std::function<HANDLE(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                       DWORD disposition, DWORD flags, HANDLE templateFile)>
      createFile;
  std::function<HANDLE(HANDLE file, DWORD access, DWORD share, DWORD flags)> reOpenFile;
  std::function<BOOL(HANDLE handle)> closeHandle;
  std::function<BOOL(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED at)>
      readFile;
  std::function<BOOL(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED at)>
      writeFile;
  std::function<BOOL(HANDLE file)> flushFileBuffers;
  std::function<DWORD(HANDLE file)> getFileType;
  std::function<BOOL(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info)> getFileInformationByHandle;
  std::function<DWORD(HANDLE file, LPWSTR path, DWORD size, DWORD flags)> getFinalPathNameByHandle;
  std::function<BOOL(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high,
                     LPOVERLAPPED at)>
      lockFileEx;
  std::function<HANDLE(LPCWSTR pattern, LPWIN32_FIND_DATAW found)> findFirstFile;
  std::function<BOOL(HANDLE search, LPWIN32_FIND_DATAW found)> findNextFile;
  std::function<BOOL(HANDLE search)> findClose;
  std::function<BOOL(LPCWSTR name)> deleteFile;
  std::function<BOOL(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)>
      setFileInformationByHandle;
  // GetSecurityInfo of a file, which returns an error code.
  std::function<DWORD(HANDLE file, SECURITY_INFORMATION parts, PSID* owner, PSID* group, PACL* dacl,
                      PSECURITY_DESCRIPTOR* descriptor)>
      getSecurityInfo;
  // SetSecurityInfo of a file, which returns an error code.
  std::function<DWORD(HANDLE file, SECURITY_INFORMATION parts, PSID owner, PACL dacl)>
      setSecurityInfo;
  std::function<BOOL(LPCWSTR from, LPCWSTR to, DWORD flags)> moveFileEx;
  std::function<BOOL(LPCWSTR newName, LPCWSTR existing, LPSECURITY_ATTRIBUTES security)>
      createHardLink;
  std::function<HANDLE(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                       DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)>
      createFileMapping;
  std::function<LPVOID(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                       SIZE_T size)>
      mapViewOfFile;
  std::function<BOOL(LPCVOID view)> unmapViewOfFile;

  static WinCalls real();
};
