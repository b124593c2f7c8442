// ForwardingSystem: system services that pass every call on to others, so that a
// wrapper (a test's, or one that watches what is read) overrides only the
// operations it changes.
#pragma once

#include "os/system.h"

// Hands each operation it overrides to one target, with the arguments as they came, and gives back
// the target's answer, errors included. It keeps no state but the reference to that target, so
// file handles are the target's own. A derived class that changes an operation sees only the calls
// made through the wrapper: what the target calls on itself does not come back here.
class ForwardingSystem : public SystemServices {
 public:
  // The target is borrowed: it must outlive this object, which neither copies nor destroys it.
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
  // The span views the caller's memory, so the target fills that memory directly; an override that
  // watches the bytes must look at them after the target's call has returned.
  SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) override {
    return target_.read(file, buffer);
  }
  std::string editName(FileHandle edit) override { return target_.editName(edit); }
  std::string loadedBytes(FileHandle edit) override { return target_.loadedBytes(edit); }
  FileIdentity loadedIdentity(FileHandle edit) override { return target_.loadedIdentity(edit); }
  SysResult<FileFacts> facts(FileHandle file) override { return target_.facts(file); }
  SysResult<FileIdentity> identityAt(FileHandle edit, const std::string& name) override {
    return target_.identityAt(edit, name);
  }
  SysResult<FileHandle> openForWriting(FileHandle edit) override {
    return target_.openForWriting(edit);
  }
  SysResult<FileHandle> create(FileHandle edit, const std::string& name) override {
    return target_.create(edit, name);
  }
  // There is no loop here: if the target reports fewer bytes than were given, that count reaches
  // the caller as it is.
  SysResult<std::size_t> writeAt(FileHandle file, std::uint64_t offset,
                                 std::span<const std::uint8_t> bytes) override {
    return target_.writeAt(file, offset, bytes);
  }
  SysResult<> flush(FileHandle file) override { return target_.flush(file); }
  SysResult<bool> carryMetadata(FileHandle from, FileHandle to, bool times) override {
    return target_.carryMetadata(from, to, times);
  }
  SysResult<> rename(FileHandle edit, const std::string& from, const std::string& to) override {
    return target_.rename(edit, from, to);
  }
  SysResult<> exchange(FileHandle edit, const std::string& first,
                       const std::string& second) override {
    return target_.exchange(edit, first, second);
  }
  SysResult<> remove(FileHandle edit, const std::string& name) override {
    return target_.remove(edit, name);
  }
  SysResult<std::vector<std::string>> listFolder(FileHandle edit) override {
    return target_.listFolder(edit);
  }
  void flushFolder(FileHandle edit) override { target_.flushFolder(edit); }
  SysResult<FileHandle> lockNewFile(FileHandle file) override { return target_.lockNewFile(file); }
  SysResult<FileHandle> openStandardInput() override { return target_.openStandardInput(); }
  // No record of open handles is kept here, so a wrapper that keeps one must drop its entry in its
  // own override.
  void close(FileHandle file) override { target_.close(file); }
  // Holds are not counted here; each hold and each release reaches the target, so pairing them
  // stays with the caller.
  void holdEndingSignals() override { target_.holdEndingSignals(); }
  void releaseEndingSignals() override { target_.releaseEndingSignals(); }

 private:
  SystemServices& target_;
};
