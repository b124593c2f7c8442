// The file operations of the write policy on Windows, on the folder of the edit
// file that the load found. Names there are UTF-8.
#include <algorithm>
#include <cstring>
#include <vector>

#include "os/platform.h"
#include "os/windows/security_carry.h"
#include "os/windows/system.h"
#include "os/windows/text.h"

namespace {

// How often, and how far apart, a rename that others' handles on the name hold
// up is tried before the file is written in place instead.
constexpr int kRenameTries = 20;
constexpr DWORD kRenamePauseMs = 5;
// The information class of renames by handle with flags, which these headers
// declare only for builds that need Windows 10: one past FileDispositionInfoEx,
// which follows FileIdExtdDirectoryRestartInfo.
constexpr auto kFileRenameInfoEx =
    static_cast<FILE_INFO_BY_HANDLE_CLASS>(FileIdExtdDirectoryRestartInfo + 2);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;
// What a new file is opened for: writing, and reading and giving its security.
constexpr DWORD kNewFileAccess =
    GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC | WRITE_OWNER;

SystemError lastError() {
  return systemError(static_cast<int>(GetLastError()));
}

SysResult<> outcomeOf(BOOL done) {
  if (!done) return {{}, lastError()};
  return {};
}

// An error that another program's handle on a name can cause, and that goes
// once it lets go.
bool heldUp(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace

std::wstring WindowsSystem::pathOf(FileHandle edit, const std::string& name) const {
  return editFiles_.at(edit).folder + widen(name, CP_UTF8);
}

std::string WindowsSystem::editName(FileHandle edit) {
  return narrow(editFiles_.at(edit).name, CP_UTF8);
}

SysResult<FileFacts> WindowsSystem::facts(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!calls_.getFileInformationByHandle(handleOf(file), &info)) return {{}, lastError()};
  return {{identityOf(info), info.nNumberOfLinks}, {}};
}

SysResult<FileIdentity> WindowsSystem::identityAt(FileHandle edit, const std::string& name) {
  // No access asked for: a program that holds the file without sharing does not
  // keep it from being looked at. A link is looked at as itself.
  const OwnedHandle handle(
      calls_.closeHandle,
      calls_.createFile(pathOf(edit, name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.isOpen()) return {{}, lastError()};
  BY_HANDLE_FILE_INFORMATION info;
  if (!calls_.getFileInformationByHandle(handle.get(), &info)) return {{}, lastError()};
  return {identityOf(info), {}};
}

SysResult<FileHandle> WindowsSystem::openForWriting(FileHandle edit) {
  WindowsEditFile& file = editFiles_.at(edit);
  HANDLE writer = INVALID_HANDLE_VALUE;
  if (file.file != INVALID_HANDLE_VALUE) {
    // Read-only binds every user on Windows; Wine lets root open such a file for
    // writing, so the attribute is asked for first.
    BY_HANDLE_FILE_INFORMATION loaded;
    if (!calls_.getFileInformationByHandle(file.file, &loaded)) return {-1, lastError()};
    if (loaded.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
      return {-1, systemError(ERROR_ACCESS_DENIED)};
    // The loaded file itself, whatever its name refers to now; the handle it was
    // read through goes, as no handle of the run may stay on a file renamed over.
    writer = calls_.reOpenFile(file.file, GENERIC_WRITE, kShareAll, 0);
    if (writer == INVALID_HANDLE_VALUE) return {-1, lastError()};
    if (file.lock != INVALID_HANDLE_VALUE) {
      calls_.closeHandle(file.file);
      file.file = INVALID_HANDLE_VALUE;
    }
  } else {
    writer = calls_.createFile((file.folder + file.name).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (writer == INVALID_HANDLE_VALUE) return {-1, lastError()};
  }
  return {keep(writer), {}};
}

SysResult<FileHandle> WindowsSystem::create(FileHandle edit, const std::string& name) {
  // Shared for deleting, so that it can be renamed while the run holds it.
  const HANDLE created = calls_.createFile(pathOf(edit, name).c_str(), kNewFileAccess,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE) return {keep(created), {}};
  const DWORD error = GetLastError();
  const SystemError failure = systemError(static_cast<int>(error));
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
    return {-1, failure.as(SystemError::Kind::exists)};
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
    return {-1, failure.as(SystemError::Kind::refused)};
  return {-1, failure};
}

SysResult<std::size_t> WindowsSystem::writeAt(FileHandle file, std::uint64_t offset,
                                              std::span<const std::uint8_t> bytes) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
  DWORD written = 0;
  if (!calls_.writeFile(handleOf(file), bytes.data(), chunk, &written, &at))
    return {0, lastError()};
  return {written, {}};
}

SysResult<> WindowsSystem::flush(FileHandle file) {
  return outcomeOf(calls_.flushFileBuffers(handleOf(file)));
}

SysResult<bool> WindowsSystem::carryMetadata(FileHandle from, FileHandle to, bool times) {
  const WindowsEditFile& edit = editFiles_.at(from);
  const OwnedHandle old(
      calls_.closeHandle,
      calls_.createFile((edit.folder + edit.name).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                        kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!old.isOpen()) return {false, lastError()};
  return carrySecurity(calls_, old.get(), handleOf(to), times);
}

SysResult<> WindowsSystem::carryMode(FileHandle from, FileHandle to) {
  if (!carryFileAttributes(calls_, handleOf(from), handleOf(to))) return {{}, lastError()};
  return {};
}

SysResult<> WindowsSystem::renameToFree(FileHandle edit, const std::string& from,
                                        const std::string& to) {
  if (calls_.moveFileEx(pathOf(edit, from).c_str(), pathOf(edit, to).c_str(),
                        MOVEFILE_WRITE_THROUGH))
    return {};
  const DWORD error = GetLastError();
  const SystemError failure = systemError(static_cast<int>(error));
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
    return {{}, failure.as(SystemError::Kind::exists)};
  return {{}, failure};
}

DWORD WindowsSystem::renameByHandle(const std::wstring& from, const std::wstring& to) {
  const OwnedHandle file(calls_.closeHandle,
                         calls_.createFile(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.isOpen()) return GetLastError();
  // FILE_RENAME_INFO with the target's path after it; its first field holds the
  // flags.
  std::vector<std::uint8_t> info(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
  const DWORD flags = kReplaceIfExists | kPosixSemantics;
  std::memcpy(info.data(), &flags, sizeof flags);
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), rename->FileName);
  if (calls_.setFileInformationByHandle(file.get(), kFileRenameInfoEx, info.data(),
                                        static_cast<DWORD>(info.size())))
    return 0;
  // A system without renames by handle says so in one of these ways.
  const DWORD error = GetLastError();
  if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_INVALID_FUNCTION)
    renamesByHandle_ = false;
  return error;
}

DWORD WindowsSystem::renameOnce(const std::wstring& from, const std::wstring& to) {
  if (renamesByHandle_) {
    const DWORD error = renameByHandle(from, to);
    // Failed for a reason of the file's, or done.
    if (renamesByHandle_) return error;
  }
  if (calls_.moveFileEx(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return GetLastError();
}

SysResult<> WindowsSystem::rename(FileHandle edit, const std::string& from, const std::string& to) {
  const std::wstring source = pathOf(edit, from), target = pathOf(edit, to);
  DWORD error = 0;
  for (int attempt = 0; attempt < kRenameTries; ++attempt) {
    if (attempt > 0) Sleep(kRenamePauseMs);
    error = renameOnce(source, target);
    if (error == 0) return {};
    if (!heldUp(error)) break;
  }
  const SystemError failure = systemError(static_cast<int>(error));
  return {{}, heldUp(error) ? failure.as(SystemError::Kind::refused) : failure};
}

SysResult<> WindowsSystem::link(FileHandle edit, const std::string& existing,
                                const std::string& newName) {
  if (calls_.createHardLink(pathOf(edit, newName).c_str(), pathOf(edit, existing).c_str(), nullptr))
    return {};
  const DWORD error = GetLastError();
  const SystemError failure = systemError(static_cast<int>(error));
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {{}, nameTakenError()};
  // A file system without links (FAT), a file with all the links it may have,
  // or one whose attributes this user may not write, which a link takes.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_TOO_MANY_LINKS || error == ERROR_CALL_NOT_IMPLEMENTED ||
      error == ERROR_ACCESS_DENIED)
    return {{}, failure.as(SystemError::Kind::unsupported)};
  return {{}, failure};
}

SysResult<> WindowsSystem::exchange(FileHandle, const std::string&, const std::string&) {
  return {{}, systemError(ERROR_NOT_SUPPORTED).as(SystemError::Kind::unsupported)};
}

SysResult<> WindowsSystem::remove(FileHandle edit, const std::string& name) {
  return outcomeOf(calls_.deleteFile(pathOf(edit, name).c_str()));
}

SysResult<std::vector<std::string>> WindowsSystem::listFolder(FileHandle edit) {
  WIN32_FIND_DATAW found;
  const OwnedHandle search(
      calls_.findClose, calls_.findFirstFile((editFiles_.at(edit).folder + L"*").c_str(), &found));
  if (!search.isOpen()) return {{}, lastError()};
  std::vector<std::string> names;
  do {
    names.push_back(narrow(found.cFileName, CP_UTF8));
  } while (calls_.findNextFile(search.get(), &found));
  return {names, {}};
}

SysResult<FileHandle> WindowsSystem::lockNewFile(FileHandle) {
  // Runs take turns by the lock file, which the run holds until it is done.
  return {keep(INVALID_HANDLE_VALUE), {}};
}
