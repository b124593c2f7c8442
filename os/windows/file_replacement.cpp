#include "os/windows/file_replacement.h"

#include <string>
#include <string_view>
#include <vector>

#include "os/temporary_name.h"
#include "os/windows/new_file.h"
#include "os/windows/text.h"

namespace {

// Not an error code: the file is written in place.
constexpr DWORD kInPlace = 0xFFFFFFFF;
// The attributes a new file can be given, which the replacement then keeps.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool rewind(const WinCalls& calls, HANDLE handle) {
  return calls.setFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
}

// Removes the temporary files of this edit file that killed runs left.
void removeLeftovers(const WinCalls& calls, const PathParts& parts) {
  const std::string editName = narrow(parts.name, CP_UTF8);
  WIN32_FIND_DATAW found;
  const HANDLE search = calls.findFirstFile((parts.folder + L".customizer-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> leftovers;
  do {
    if (isTemporaryOf(narrow(found.cFileName, CP_UTF8), editName))
      leftovers.emplace_back(found.cFileName);
  } while (calls.findNextFile(search, &found));
  calls.findClose(search);
  for (const std::wstring& name : leftovers)
    calls.deleteFile((parts.folder + name).c_str());
}

// A new file beside the edit file under a temporary name, with `attributes`.
// Returns 0, kInPlace where the folder lets no file be created, or the error code.
DWORD createNewFile(const WinCalls& calls, const PathParts& parts, DWORD attributes,
                    HANDLE& created, std::wstring& path) {
  const DWORD error = createTemporaryFile(calls, parts, attributes, created, path);
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? kInPlace : error;
}

// The atomic road. Returns 0, kInPlace, or the error code.
DWORD replaceByNewFile(const WinCalls& calls, const WindowsEditFile& file, const PathParts& parts,
                       DWORD oldAttributes, std::span<const std::uint8_t> bytes) {
  const DWORD attributes = oldAttributes & kCarriedAttributes;
  HANDLE created = INVALID_HANDLE_VALUE;
  std::wstring path;
  DWORD error = createNewFile(calls, parts, attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL,
                              created, path);
  if (error != 0) return error;
  error = static_cast<DWORD>(writeAll(calls, created, asText(bytes)).error);
  if (error == 0 && !calls.flushFileBuffers(created)) error = GetLastError();
  if (!calls.closeHandle(created) && error == 0) error = GetLastError();
  if (error == 0) error = checkStillThere(calls, file.path, file.identity);
  if (error == 0 && !calls.replaceFile(file.path.c_str(), path.c_str(), nullptr,
                                       REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) {
    error = GetLastError();
    // Refused for its rights, or the old file could not be moved aside: the old
    // file is as it was, and can still be written in place.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED) error = kInPlace;
  }
  if (error != 0) calls.deleteFile(path.c_str());
  return error;
}

// The in-place road.
DWORD writeInPlace(const WinCalls& calls, HANDLE writer, std::string_view loaded,
                   std::span<const std::uint8_t> bytes) {
  if (!rewind(calls, writer)) return GetLastError();
  const WriteOutcome written = writeAll(calls, writer, asText(bytes));
  DWORD error = static_cast<DWORD>(written.error);
  if (error == 0 && !calls.flushFileBuffers(writer)) error = GetLastError();
  if (error != 0 && written.stored > 0 && rewind(calls, writer)) {
    writeAll(calls, writer, loaded.substr(0, written.stored));
    calls.flushFileBuffers(writer);
  }
  return error;
}

}  // namespace

DWORD replaceWindowsFileContents(const WinCalls& calls, const WindowsEditFile& file,
                                 std::span<const std::uint8_t> bytes) {
  if (const DWORD error = checkStillThere(calls, file.path, file.identity)) return error;
  // Read-only binds every user on Windows; Wine lets root open such a file for
  // writing, so the attribute is asked for first.
  BY_HANDLE_FILE_INFORMATION loaded;
  if (!calls.getFileInformationByHandle(file.handle, &loaded)) return GetLastError();
  if (loaded.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  // The loaded file itself, whatever its name now refers to.
  const HANDLE writer = calls.reOpenFile(file.handle, GENERIC_WRITE, kShareAll, 0);
  if (writer == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION old;
  DWORD error = calls.getFileInformationByHandle(writer, &old) ? 0 : GetLastError();
  if (error == 0) {
    const PathParts parts = splitPath(file.path);
    removeLeftovers(calls, parts);
    error = old.nNumberOfLinks == 1
                ? replaceByNewFile(calls, file, parts, old.dwFileAttributes, bytes)
                : kInPlace;
    if (error == kInPlace) error = writeInPlace(calls, writer, file.loaded, bytes);
  }
  calls.closeHandle(writer);
  return error;
}
