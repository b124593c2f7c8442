#include "tests/memory_system.h"

#include <algorithm>
#include <cerrno>

int MemorySystem::nextFileCall(FileOp op, const std::string& name) {
  if (const auto planned = numberedFailures_.find(++fileCalls_); planned != numberedFailures_.end())
    return planned->second;
  const auto planned = namedFailures_.find({op, name});
  return planned == namedFailures_.end() ? 0 : planned->second;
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

SysResult<FileHandle> MemorySystem::open(const std::string& name, Access access) {
  opened.push_back(name);
  const FileOp op = access == Access::read ? FileOp::openForReading : FileOp::openForWriting;
  if (const int error = nextFileCall(op, name)) return {-1, error};
  if (!files.contains(name)) return {-1, ENOENT};
  handles_[nextHandle_] = OpenFile{name, access};
  return {nextHandle_++, 0};
}

SysResult<std::size_t> MemorySystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::read) return {0, EBADF};
  if (const int error = nextFileCall(FileOp::read, handle->second.name)) return {0, error};
  const Bytes& contents = files[handle->second.name];
  const std::size_t start = std::min(handle->second.position, contents.size());
  const std::size_t count = std::min({buffer.size(), contents.size() - start, readLimit});
  std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  handle->second.position = start + count;
  return {count, 0};
}

int MemorySystem::replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end() || handle->second.access != Access::write) return EBADF;
  if (const int error = nextFileCall(FileOp::replace, handle->second.name)) return error;
  files[handle->second.name].assign(bytes.begin(), bytes.end());
  return 0;
}

void MemorySystem::close(FileHandle file) {
  const auto handle = handles_.find(file);
  nextFileCall(FileOp::close, handle == handles_.end() ? "" : handle->second.name);
  handles_.erase(file);
}
