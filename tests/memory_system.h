// MemorySystem: SystemServices held in memory for tests. Typed lines are
// scripted, files live in a map, every console byte is captured, and any file
// operation can be planned to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "runtime/system.h"

using Bytes = std::vector<std::uint8_t>;

class MemorySystem : public SystemServices {
 public:
  // The lines the user types, in order; when none is left the input has ended.
  std::deque<std::string> typedLines;
  // The templates that the line input was offered, one per line asked for.
  std::vector<std::string> templates;
  // The files by exact name.
  std::map<std::string, Bytes> files;
  // Every byte shown on the console, the echo of typed lines included.
  std::string console;
  // The bytes that came through the program's own console output, with a CR for
  // each line input in place of its echo (which ends with a CR).
  std::string writerOutput;
  // The names opened, in order.
  std::vector<std::string> opened;
  // The most bytes one read delivers, as from a pipe that brings data in pieces.
  std::size_t readLimit = SIZE_MAX;

  // Makes the `nth` file operation (open, read, replace or close, counted from 1)
  // fail with `error`.
  void failFileCall(int nth, int error) { failures_[nth] = error; }
  // How many file operations the run has made.
  int fileCalls() const { return fileCalls_; }

  std::optional<std::string> readLine(std::string_view previous, std::size_t maxChars) override;
  void putConsole(std::uint8_t byte) override;
  SysResult<FileHandle> open(const std::string& name, Access access) override;
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  int replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override;
  void close(FileHandle file) override;

 private:
  struct OpenFile {
    std::string name;
    Access access;
    std::size_t position = 0;
  };

  // Counts one file operation; returns the error planned for it, or 0.
  int nextFileCall();

  std::map<int, int> failures_;
  int fileCalls_ = 0;
  std::map<FileHandle, OpenFile> handles_;
  FileHandle nextHandle_ = 5;
};
