// ForwardingSystem: system services that pass every call on to others, so that a
// wrapper (a test's, or one that watches what is read) overrides only the
// operations it changes.
#pragma once

#include "os/system.h"

class ForwardingSystem : public SystemServices {
 public:
  explicit ForwardingSystem(SystemServices& target) : target_(target) {}

  std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) override {
    return target_.readLine(previous, maxChars);
  }
  void putConsole(std::uint8_t byte) override { target_.putConsole(byte); }
  bool consoleIsTerminal() override { return target_.consoleIsTerminal(); }
  bool consoleIsUtf8() override { return target_.consoleIsUtf8(); }
  SysResult<FileHandle> open(const std::string& name, Access access, NameMatch match) override {
    return target_.open(name, access, match);
  }
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override {
    return target_.read(file, buffer);
  }
  SysResult<> replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) override {
    return target_.replaceContents(file, bytes);
  }
  SysResult<> keepCopy(FileHandle file, const std::string& suffix) override {
    return target_.keepCopy(file, suffix);
  }
  SysResult<FileHandle> openStandardInput() override { return target_.openStandardInput(); }
  void close(FileHandle file) override { target_.close(file); }
  void holdEndingSignals() override { target_.holdEndingSignals(); }
  void releaseEndingSignals() override { target_.releaseEndingSignals(); }

 private:
  SystemServices& target_;
};
