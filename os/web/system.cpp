#include "os/web/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "os/platform.h"

WebSystem::~WebSystem() {
  flushConsole();
}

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
  FileBytes* bytes = pageFiles().find(name, match);
  if (bytes == nullptr) return {-1, notFoundError()};
  return {openBytes(name, *bytes, access), {}};
}

FileHandle WebSystem::openBytes(std::string name, FileBytes& bytes, Access access) {
  files_[nextHandle_] = OpenFile{std::move(name), &bytes, access};
  return nextHandle_++;
}

SysResult<std::size_t> WebSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const auto open = files_.find(file);
  if (open == files_.end()) return {0, systemError(EBADF)};
  const FileBytes& bytes = *open->second.bytes;
  std::size_t& position = open->second.position;
  const std::size_t start = std::min(position, bytes.size());
  const std::size_t count = std::min(buffer.size(), bytes.size() - start);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  position = start + count;
  return {count, {}};
}

SysResult<> WebSystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto open = files_.find(file);
  if (open == files_.end() || open->second.access != Access::edit) return {{}, systemError(EBADF)};
  open->second.bytes->assign(bytes.begin(), bytes.end());
  return {};
}

SysResult<> WebSystem::keepCopy(FileHandle file, const std::string& suffix) {
  const auto open = files_.find(file);
  if (open == files_.end() || open->second.access != Access::edit) return {{}, systemError(EBADF)};
  // Nothing else writes the file during a run: it holds what was read through the handle.
  FileBytes copy = *open->second.bytes;
  pageFiles().put(open->second.name + suffix, 0) = std::move(copy);
  return {};
}

SysResult<FileHandle> WebSystem::openStandardInput() {
  return {openBytes("", noInput_, Access::read), {}};
}

void WebSystem::close(FileHandle file) {
  files_.erase(file);
}

std::optional<std::uint64_t> WebSystem::mappableSize(FileHandle file) {
  const auto open = files_.find(file);
  if (open == files_.end()) return std::nullopt;
  return open->second.bytes->size();
}

SysResult<MappedWindow> WebSystem::mapWindow(FileHandle file, std::uint64_t offset,
                                             std::size_t size) {
  const auto open = files_.find(file);
  if (open == files_.end() || offset + size > open->second.bytes->size())
    return {{}, systemError(EINVAL)};
  const std::uint8_t* bytes = open->second.bytes->data() + offset;
  return {{bytes, size, reinterpret_cast<std::uintptr_t>(bytes)}, {}};
}

// The page is the console: no console device, no console made over one.
std::unique_ptr<SystemServices> makeSystemServices(const ConsoleMaker&) {
  return std::make_unique<WebSystem>();
}
