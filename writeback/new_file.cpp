#include "writeback/new_file.h"

#include <chrono>
#include <functional>
#include <random>

#include "writeback/temporary_name.h"

namespace {

// How many temporary names are tried before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;

// Random numbers for names, seeded from the clock and an address (which
// address-space randomisation moves): hard to foresee, and unable to fail.
std::mt19937_64 namesRandom() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::mt19937_64(static_cast<std::uint64_t>(now) ^
                         reinterpret_cast<std::uintptr_t>(&kNameAttempts));
}

// A temporary name taken by `take` (which gives its error), with new names tried
// while one is taken. A clash is harmless: the name is taken only when it is free.
SysResult<std::string> takeTemporaryName(
    SystemServices& system, FileHandle edit,
    const std::function<SystemError(const std::string&)>& take) {
  std::mt19937_64 random = namesRandom();
  const std::string editName = system.editName(edit);
  SystemError error;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temporaryName(editName, random());
    error = take(name);
    if (!error.failed()) return {std::move(name), {}};
    if (error.kind() != SystemError::Kind::exists) break;
  }
  return {{}, error};
}

}  // namespace

SysResult<NewFile> createBeside(SystemServices& system, FileHandle edit) {
  FileHandle handle = -1;
  const SysResult<std::string> name =
      takeTemporaryName(system, edit, [&](const std::string& candidate) {
        const SysResult<FileHandle> created = system.create(edit, candidate);
        handle = created.value;
        return created.error;
      });
  if (!name.ok()) return {{}, name.error};
  OwnedFile file(system, handle);
  const SysResult<FileFacts> facts = system.facts(file.handle());
  if (!facts.ok()) {
    file = OwnedFile();
    system.remove(edit, name.value);
    return {{}, facts.error};
  }
  return {{std::move(file), name.value, facts.value.identity}, {}};
}

SysResult<std::string> linkBeside(SystemServices& system, FileHandle edit) {
  const std::string editName = system.editName(edit);
  return takeTemporaryName(system, edit, [&](const std::string& candidate) {
    return system.link(edit, editName, candidate).error;
  });
}

std::optional<std::string> clearTemporary(SystemServices& system, FileHandle edit,
                                          const std::string& name, const FileIdentity& ours) {
  const SysResult<FileIdentity> now = system.identityAt(edit, name);
  if (!now.ok()) return std::nullopt;
  return clearTemporarySeen(system, edit, name, ours, now.value);
}

std::optional<std::string> clearTemporarySeen(SystemServices& system, FileHandle edit,
                                              const std::string& name, const FileIdentity& ours,
                                              const FileIdentity& now) {
  if (now == ours) {
    system.remove(edit, name);
    return std::nullopt;
  }
  std::string kept = keptName(system.editName(edit), namesRandom()());
  if (!system.rename(edit, name, kept).ok()) return std::nullopt;
  return kept;
}

void removeLeftovers(SystemServices& system, FileHandle edit) {
  const SysResult<std::vector<std::string>> names = system.listFolder(edit);
  if (!names.ok()) return;
  const std::string editName = system.editName(edit);
  for (const std::string& name : names.value) {
    if (isTemporaryOf(name, editName)) system.remove(edit, name);
  }
}
