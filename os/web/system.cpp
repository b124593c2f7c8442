/*
 * Serves the program's file and console calls from memory. Opening finds a file in the shared
 * folder and gives it a numbered entry in files_, which holds a share of the file, a read position
 * and the bytes read so far; reads, writes and mappings then go through that entry, while renames
 * and removals act on the folder's names. A handle thus keeps its file after the name has passed
 * to another. Console bytes gather in console_ until a flush.
 */
#include "os/web/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "os/platform.h"

// Bytes put since the last flush would be lost with console_ otherwise.
WebSystem::~WebSystem() {
  flushConsole();
}

// Clearing console_ keeps a second flush, such as the destructor's after the signals are released,
// from writing the same bytes again.
void WebSystem::flushConsole() {
  std::fwrite(console_.data(), 1, console_.size(), stdout);
  std::fflush(stdout);
  console_.clear();
}

std::optional<TypedLine> WebSystem::readLine(std::string_view, std::size_t) {
  return std::nullopt;
}

void WebSystem::putConsole(std::uint8_t byte) {
  console_ += static_cast<char>(byte);
}

SysResult<FileHandle> WebSystem::open(const std::string& name, Access access, NameMatch match) {
  SharedFile file = pageFiles().find(name, match);
  if (file == nullptr) return {-1, notFoundError()};
  return {openFile(name, std::move(file), access), {}};
}

// The identity 0 matches no file put in the folder, since PageFiles numbers them from 1.
SysResult<FileHandle> WebSystem::openFolderFor(const std::string& name) {
  files_[nextHandle_] = OpenFile{name, nullptr, Access::edit, 0, 0, {}};
  return {nextHandle_++, {}};
}

FileHandle WebSystem::openFile(std::string name, SharedFile file, Access access) {
  // Read before `file` is moved from. The entry keeps this number, so loadedIdentity still tells
  // of the opened file when identityAt finds a new one under the name.
  const std::uint64_t identity = file->identity;
  files_[nextHandle_] = OpenFile{std::move(name), std::move(file), access, identity, 0, {}};
  return nextHandle_++;
}

SysResult<std::size_t> WebSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const auto open = files_.find(file);
  if (open == files_.end()) return {0, systemError(EBADF)};
  const FileBytes& bytes = open->second.file->bytes;
  std::size_t& position = open->second.position;
  // The file may have become shorter than the position, so the start is held to its end. With 10
  // bytes, position 8 and a buffer of 4, 2 bytes are copied and the position becomes 10; the next
  // read gives 0, the end of the file.
  const std::size_t start = std::min(position, bytes.size());
  const std::size_t count = std::min(buffer.size(), bytes.size() - start);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  open->second.loaded.append(reinterpret_cast<const char*>(buffer.data()), count);
  position = start + count;
  return {count, {}};
}

SysResult<FileFacts> WebSystem::facts(FileHandle file) {
  return {{{0, files_.at(file).file->identity}, 1}, {}};
}

SysResult<FileIdentity> WebSystem::identityAt(FileHandle, const std::string& name) {
  const SharedFile file = pageFiles().find(name, NameMatch::exact);
  if (file == nullptr) return {{}, notFoundError()};
  return {{0, file->identity}, {}};
}

SysResult<FileHandle> WebSystem::openForWriting(FileHandle edit) {
  const std::string name = files_.at(edit).name;
  SharedFile file = pageFiles().find(name, NameMatch::exact);
  if (file == nullptr) return {-1, notFoundError()};
  return {openFile(name, std::move(file), Access::read), {}};
}

SysResult<FileHandle> WebSystem::create(FileHandle, const std::string& name) {
  // Must come before put, which would replace a file of that name.
  if (pageFiles().find(name, NameMatch::exact) != nullptr)
    return {-1, systemError(EEXIST).as(SystemError::Kind::exists)};
  pageFiles().put(name, 0);
  return {openFile(name, pageFiles().find(name, NameMatch::exact), Access::read), {}};
}

SysResult<std::size_t> WebSystem::writeAt(FileHandle file, std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes) {
  FileBytes& contents = files_.at(file).file->bytes;
  // The file grows when needed but never shrinks, and a gap is filled with zeros: 2 bytes written
  // at offset 5 of a 3-byte file make it 7 long, with bytes 3 and 4 zero. Growth may move the
  // bytes, which ends the use of pointers from mapWindow.
  contents.resize(std::max<std::size_t>(contents.size(), offset + bytes.size()));
  std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(offset));
  return {bytes.size(), {}};
}

SysResult<> WebSystem::rename(FileHandle, const std::string& from, const std::string& to) {
  if (!pageFiles().rename(from, to)) return {{}, notFoundError()};
  return {};
}

SysResult<> WebSystem::renameToFree(FileHandle edit, const std::string& from,
                                    const std::string& to) {
  // PageFiles::rename replaces whatever holds `to`, so the name is checked first.
  if (pageFiles().find(to, NameMatch::exact) != nullptr)
    return {{}, systemError(EEXIST).as(SystemError::Kind::exists)};
  return rename(edit, from, to);
}

SysResult<> WebSystem::link(FileHandle, const std::string&, const std::string&) {
  return {{}, systemError(ENOSYS).as(SystemError::Kind::unsupported)};
}

SysResult<> WebSystem::exchange(FileHandle, const std::string&, const std::string&) {
  return {{}, systemError(ENOSYS).as(SystemError::Kind::unsupported)};
}

// Succeeds also when no file has the name.
SysResult<> WebSystem::remove(FileHandle, const std::string& name) {
  pageFiles().remove(name);
  return {};
}

SysResult<std::vector<std::string>> WebSystem::listFolder(FileHandle) {
  return {pageFiles().names(), {}};
}

// The new handle shares the file itself, not a copy, but has its own position, so it stays usable
// when the first is closed.
SysResult<FileHandle> WebSystem::lockNewFile(FileHandle file) {
  const OpenFile& open = files_.at(file);
  return {openFile(open.name, open.file, Access::read), {}};
}

SysResult<FileHandle> WebSystem::openStandardInput() {
  return {openFile("", noInput_, Access::read), {}};
}

void WebSystem::close(FileHandle file) {
  files_.erase(file);
}

std::optional<std::uint64_t> WebSystem::mappableSize(FileHandle file) {
  const auto open = files_.find(file);
  if (open == files_.end()) return std::nullopt;
  return open->second.file->bytes.size();
}

// The window points into the file's own bytes and holds no share of the file.
SysResult<MappedWindow> WebSystem::mapWindow(FileHandle file, std::uint64_t offset,
                                             std::size_t size) {
  const auto open = files_.find(file);
  if (open == files_.end() || offset + size > open->second.file->bytes.size())
    return {{}, systemError(EINVAL)};
  const std::uint8_t* bytes = open->second.file->bytes.data() + offset;
  return {{bytes, size, reinterpret_cast<std::uintptr_t>(bytes)}, {}};
}

// The page is the console: no console device, no console made over one.
std::unique_ptr<SystemServices> makeSystemServices(const ConsoleMaker&) {
  return std::make_unique<WebSystem>();
}
