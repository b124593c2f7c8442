/*
 * Maps part of a file into memory for reading, so that its bytes can be used without a read call.
 * isMappableFile tells whether there is a size to map within, mapFileWindow makes the view, and
 * unmapFileWindow takes it down by the address that the window carries in `mapping`.
 */
#include "os/windows/mapped_windows.h"

bool isMappableFile(const WinCalls& calls, HANDLE file, std::uint64_t& size) {
  BY_HANDLE_FILE_INFORMATION info{};
  // A pipe or a console fails the type test and a folder the attribute test; `size` is then left
  // as it was.
  if (calls.getFileType(file) != FILE_TYPE_DISK || !calls.getFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

DWORD mapFileWindow(const WinCalls& calls, HANDLE file, std::uint64_t offset, std::size_t size,
                    MappedWindow& window) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  // A view must start at a multiple of the allocation granularity, so the start is rounded down
  // and the view made longer by the difference. With a granularity of 65536, offset 70000 gives
  // start 65536, and the view covers 4464 bytes more than `size`.
  const std::uint64_t start = offset - offset % system.dwAllocationGranularity;
  // The section of the whole file; the view keeps it while the window lasts.
  const HANDLE section = calls.createFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (section == nullptr) return GetLastError();
  const LPVOID view =
      calls.mapViewOfFile(section, FILE_MAP_READ, static_cast<DWORD>(start >> 32),
                          static_cast<DWORD>(start), static_cast<SIZE_T>(offset - start + size));
  // Taken before closeHandle, which may overwrite the thread's last error.
  const DWORD error = view == nullptr ? GetLastError() : 0;
  calls.closeHandle(section);
  if (error != 0) return error;
  // The data pointer skips the rounding bytes, while `mapping` keeps the view's base, the address
  // that unmapping needs.
  window = {static_cast<const std::uint8_t*>(view) + (offset - start), size,
            reinterpret_cast<std::uintptr_t>(view)};
  return 0;
}

void unmapFileWindow(const WinCalls& calls, const MappedWindow& window) {
  calls.unmapViewOfFile(reinterpret_cast<LPCVOID>(window.mapping));
}
