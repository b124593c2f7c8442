#include "os/windows/file_replacement.h"

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "os/temporary_name.h"
#include "os/windows/text.h"
#include "os/write_all.h"

namespace {

// Not an error code: the file is written in place.
constexpr DWORD kInPlace = 0xFFFFFFFF;
// How many temporary names are tried before giving up.
constexpr int kNameAttempts = 100;
// The attributes a new file can be given, which the replacement then keeps.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The folder part of a path, with its last backslash, and the name after it.
struct PathParts {
  std::wstring folder;
  std::wstring name;
};

PathParts splitPath(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {L"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Writes all of `bytes` at the handle's position, each write's count checked.
WriteOutcome writeAll(const WinCalls& calls, HANDLE handle, std::string_view bytes) {
  return writeEvery(bytes, ERROR_WRITE_FAULT, [&](std::string_view rest, std::size_t) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
    DWORD written = 0;
    if (!calls.writeFile(handle, rest.data(), chunk, &written, nullptr))
      return WriteOutcome{0, static_cast<int>(GetLastError())};
    return WriteOutcome{written, 0};
  });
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
  // Seeded from the clock, the process and an address: hard to foresee, and
  // unable to fail. A clash is harmless (CREATE_NEW).
  std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
      reinterpret_cast<std::uintptr_t>(&created));
  const std::string editName = narrow(parts.name, CP_UTF8);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = parts.folder + widen(temporaryName(editName, random()), CP_UTF8);
    created =
        calls.createFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (created != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return kInPlace;
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  }
  return ERROR_FILE_EXISTS;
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
