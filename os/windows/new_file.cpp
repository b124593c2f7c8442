/*
 * Makes a new file beside another one and fills it. splitPath gives the folder and name from which
 * createTemporaryFile builds its candidate paths, and writeAll then writes through the handle it
 * opened.
 */
#include "os/windows/new_file.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "os/temporary_name.h"
#include "os/windows/text.h"

namespace {
// How many temporary names are tried before giving up.
constexpr int kNameAttempts = 100;
}  // namespace

PathParts splitPath(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {L"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

DWORD createTemporaryFile(const WinCalls& calls, const PathParts& parts, DWORD attributes,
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
    // CREATE_NEW fails where the name exists, so no file is ever overwritten, and share mode 0
    // keeps other opens out while the handle is open.
    created =
        calls.createFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (created != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    // Only a taken name is worth another try; an error such as a denied folder would come back for
    // every name.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  }
  return ERROR_FILE_EXISTS;
}

WriteOutcome writeAll(const WinCalls& calls, HANDLE handle, std::string_view bytes) {
  return writeEvery(bytes, ERROR_WRITE_FAULT, [&](std::string_view rest, std::size_t) {
    // One write takes at most 1 MiB, which also keeps the count within a DWORD: 2.5 MiB go out as
    // 1, 1 and 0.5 when each write is complete.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
    DWORD written = 0;
    if (!calls.writeFile(handle, rest.data(), chunk, &written, nullptr))
      return WriteOutcome{0, static_cast<int>(GetLastError())};
    return WriteOutcome{written, 0};
  });
}
