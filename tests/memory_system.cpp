#include "tests/memory_system.h"

#include <algorithm>
#include <cerrno>

int MemorySystem::nextFileCall() {
  const auto planned = failures_.find(++fileCalls_);
  return planned == failures_.end() ? 0 : planned->second;
}

void MemorySystem::putConsole(std::uint8_t byte) {
  console += static_cast<char>(byte);
  writerOutput += static_cast<char>(byte);
}

std::optional<std::string> MemorySystem::readLine(std::string_view previous, std::size_t maxChars) {
  templates.emplace_back(previous);
  writerOutput += '\r';
  if (typedLines.empty()) return std::nullopt;
  std::string line = typedLines.front().substr(0, maxChars);
  typedLines.pop_front();
  console += line + '\r';
  return line;
}

SysResult<FileHandle> MemorySystem::open(const std::string& name, Access access) {
  opened.push_back(name);
  if (const int error = nextFileCall()) return {-1, error};
  if (!files.contains(name)) return {-1, ENOENT};
  handles_[nextHandle_] = OpenFile{name, access};
  return {nextHandle_++, 0};
}

SysResult<std::size_t> MemorySystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  if (const int error = nextFileCall()) return {0, error};
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::read) return {0, EBADF};
  const Bytes& contents = files[handle->second.name];
  const std::size_t start = std::min(handle->second.position, contents.size());
  const std::size_t count = std::min({buffer.size(), contents.size() - start, readLimit});
  std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  handle->second.position = start + count;
  return {count, 0};
}

int MemorySystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  if (const int error = nextFileCall()) return error;
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::write) return EBADF;
  files[handle->second.name].assign(bytes.begin(), bytes.end());
  return 0;
}

void MemorySystem::close(FileHandle file) {
  nextFileCall();
  handles_.erase(file);
}
