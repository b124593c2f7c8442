#include "tests/memory_system.h"

#include <algorithm>
#include <cerrno>

#include "os/platform.h"

int MemorySystem::nextFileCall(FileOp op, const std::string& name) {
  if (beforeFileCall) beforeFileCall(op, name);
  if (const auto planned = numberedFailures_.find(++fileCalls_); planned != numberedFailures_.end())
    return planned->second;
  const auto planned = namedFailures_.find({op, name});
  return planned == namedFailures_.end() ? 0 : planned->second;
}

int MemorySystem::identity(const std::string& name) const {
  const auto known = identities_.find(name);
  return known == identities_.end() ? 0 : known->second;
}

void MemorySystem::putNewFile(const std::string& name, Bytes contents) {
  files[name] = std::move(contents);
  identities_[name] = nextIdentity_++;
}

void MemorySystem::putConsole(std::uint8_t byte) {
  console += static_cast<char>(byte);
  writerOutput += static_cast<char>(byte);
}

std::optional<TypedLine> MemorySystem::readLine(std::string_view previous, std::size_t maxChars) {
  templates.emplace_back(previous);
  writerOutput += '\r';
  if (typedLines.empty()) return std::nullopt;
  const TypedLine line{typedLines.front().substr(0, maxChars),
                       typedLines.front().size() > maxChars};
  typedLines.pop_front();
  console += line.text + '\r';
  return line;
}

SysResult<FileHandle> MemorySystem::open(const std::string& name, Access access, NameMatch) {
  opened.push_back(name);
  const FileOp op = access == Access::read ? FileOp::openForReading : FileOp::openForEditing;
  if (const int error = nextFileCall(op, name)) return {-1, systemError(error)};
  if (!files.contains(name)) return {-1, systemError(ENOENT)};
  handles_[nextHandle_] = OpenFile{name, access, identity(name), 0, {}};
  return {nextHandle_++, {}};
}

SysResult<std::size_t> MemorySystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return {0, systemError(EBADF)};
  OpenFile& open = handle->second;
  if (const int error = nextFileCall(FileOp::read, open.name)) return {0, systemError(error)};
  const Bytes& contents = files[open.name];
  const std::size_t start = std::min(open.position, contents.size());
  const std::size_t count = std::min({buffer.size(), contents.size() - start, readLimit});
  std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  if (open.access == Access::edit)
    open.loaded.insert(open.loaded.end(), buffer.begin(), buffer.begin() + count);
  open.position = start + count;
  return {count, {}};
}

int MemorySystem::writeInPlace(const OpenFile& file, std::span<const std::uint8_t> bytes) {
  Bytes& contents = files[file.name];
  const int error = nextFileCall(FileOp::writeInPlace, file.name);
  if (error == 0) {
    contents.assign(bytes.begin(), bytes.end());
    return 0;
  }
  const std::size_t stored = std::min(bytes.size(), contents.size()) / 2;
  std::copy_n(bytes.begin(), stored, contents.begin());
  if (nextFileCall(FileOp::restore, file.name) == 0)
    std::copy_n(file.loaded.begin(), std::min(stored, file.loaded.size()), contents.begin());
  return error;
}

SysResult<> MemorySystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  if (const int error = replace(file, bytes)) return {{}, systemError(error)};
  return {};
}

int MemorySystem::replace(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::edit) return EBADF;
  const OpenFile& open = handle->second;
  if (!files.contains(open.name)) return ENOENT;
  if (identity(open.name) != open.identity) return kFileReplacedError;
  if (writtenInPlace.contains(open.name)) return writeInPlace(open, bytes);
  if (const int error = nextFileCall(FileOp::replace, open.name)) return error;
  putNewFile(open.name, Bytes(bytes.begin(), bytes.end()));
  return 0;
}

SysResult<> MemorySystem::keepCopy(FileHandle file, const std::string& suffix) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::edit)
    return {{}, systemError(EBADF)};
  const std::string name = handle->second.name + suffix;
  if (const int error = nextFileCall(FileOp::backup, name)) return {{}, systemError(error)};
  putNewFile(name, handle->second.loaded);
  return {};
}

SysResult<FileHandle> MemorySystem::openStandardInput() {
  return open(std::string(kStandardInput), Access::read, NameMatch::exact);
}

void MemorySystem::close(FileHandle file) {
  const auto handle = handles_.find(file);
  nextFileCall(FileOp::close, handle == handles_.end() ? "" : handle->second.name);
  handles_.erase(file);
}

std::optional<std::uint64_t> MemorySystem::mappableSize(FileHandle file) {
  const auto handle = handles_.find(file);
  if (!mapsFiles || readLimit != SIZE_MAX || handle == handles_.end() ||
      handle->second.name == kStandardInput)
    return std::nullopt;
  return files[handle->second.name].size();
}

SysResult<MappedWindow> MemorySystem::mapWindow(FileHandle file, std::uint64_t offset,
                                                std::size_t size) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return {{}, systemError(EBADF)};
  if (const int error = nextFileCall(FileOp::map, handle->second.name))
    return {{}, systemError(error)};
  const Bytes& contents = files[handle->second.name];
  auto window = std::make_unique<std::uint8_t[]>(size);
  for (std::size_t i = 0; i < size; ++i)
    window[i] = offset + i < contents.size() ? contents[offset + i] : 0;
  const MappedWindow mapped{window.get(), size, reinterpret_cast<std::uintptr_t>(window.get())};
  windows_[mapped.mapping] = std::move(window);
  ++windowsMapped;
  return {mapped, {}};
}

void MemorySystem::unmapWindow(const MappedWindow& window) {
  windows_.erase(window.mapping);
}
