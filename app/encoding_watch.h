// EncodingWatch: system services that pass every call on, and look at the bytes
// that reads bring for signs that a file is not plain text. --check reads only
// the data file through it.
#pragma once

#include <string>

#include "os/system.h"

class EncodingWatch : public SystemServices {
 public:
  explicit EncodingWatch(SystemServices& system) : system_(system) {}

  // The first bytes read, at most three: enough for a byte-order mark.
  const std::string& start() const { return start_; }
  // Whether any byte read was NUL.
  bool sawNul() const { return sawNul_; }

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override {
    return system_.readLine(previous, maxChars);
  }
  void putConsole(std::uint8_t byte) override { system_.putConsole(byte); }
  bool consoleIsTerminal() override { return system_.consoleIsTerminal(); }
  SysResult<FileHandle> open(const std::string& name, Access access) override {
    return system_.open(name, access);
  }
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override;
  int replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override {
    return system_.replaceContents(file, bytes);
  }
  void close(FileHandle file) override { system_.close(file); }

 private:
  SystemServices& system_;
  std::string start_;
  bool sawNul_ = false;
};
