#include "writeback/backup.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "os/platform.h"
#include "writeback/new_file.h"
#include "writeback/whole_writes.h"

namespace {

// How many numbers a numbered backup tries past the first one it is given,
// while others take them.
constexpr int kNumberAttempts = 100;

std::string numberedName(const std::string& editName, std::uint64_t number) {
  return editName + ".~" + std::to_string(number) + "~";
}

// The number of the numbered backup `name` of the edit file `editName`, if it
// is one.
std::optional<std::uint64_t> backupNumber(std::string_view name, const std::string& editName) {
  const std::string start = editName + ".~";
  if (name.size() <= start.size() + 1 || !name.starts_with(start) || !name.ends_with('~'))
    return std::nullopt;
  const std::string_view digits = name.substr(start.size(), name.size() - start.size() - 1);
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// The highest number of a numbered backup beside the edit file: 0 for none,
// nothing where the folder cannot be listed.
std::optional<std::uint64_t> highestNumber(SystemServices& system, FileHandle edit,
                                           const std::string& editName) {
  const SysResult<std::vector<std::string>> names = system.listFolder(edit);
  if (!names.ok()) return std::nullopt;
  std::uint64_t highest = 0;
  for (const std::string& name : names.value)
    highest = std::max(highest, backupNumber(name, editName).value_or(0));
  return highest;
}

// Gives `from` the numbered name `backup` without replacing a file; exists
// where that name is taken.
SysResult<> takeNumbered(SystemServices& system, FileHandle edit, const std::string& from,
                         const FileIdentity& file, const BackupName& backup) {
  const SysResult<> linked = system.link(edit, from, backup.name);
  if (linked.ok()) {
    clearTemporary(system, edit, from, file);
    return {};
  }
  if (linked.error.kind() != SystemError::Kind::unsupported) return linked;
  // Without links, a name seen free is taken by a rename, which a file that
  // another program puts there at that moment does not stop.
  const SysResult<FileIdentity> there = system.identityAt(edit, backup.name);
  if (there.ok()) return {{}, nameTakenError()};
  if (!there.error.notFound()) return {{}, there.error};
  return system.rename(edit, from, backup.name);
}

}  // namespace

BackupName backupNameOf(SystemServices& system, FileHandle edit, const BackupNaming& naming) {
  const std::string editName = system.editName(edit);
  if (naming.kind == BackupNaming::Kind::simple) return {editName + naming.suffix, std::nullopt};
  const std::optional<std::uint64_t> highest = highestNumber(system, edit, editName);
  if (naming.kind == BackupNaming::Kind::existing && highest.value_or(0) == 0)
    return {editName + naming.suffix, std::nullopt};
  const std::uint64_t number = highest.value_or(0) + 1;
  return {numberedName(editName, number), number};
}

SysResult<> placeBackup(SystemServices& system, FileHandle edit, const std::string& from,
                        const FileIdentity& file, BackupName& backup) {
  if (!backup.number) return system.rename(edit, from, backup.name);
  const std::string editName = system.editName(edit);
  SysResult<> taken;
  for (int attempt = 0; attempt <= kNumberAttempts; ++attempt) {
    if (attempt > 0) {
      backup.number = *backup.number + 1;
      backup.name = numberedName(editName, *backup.number);
    }
    taken = takeNumbered(system, edit, from, file, backup);
    if (taken.error.kind() != SystemError::Kind::exists) break;
  }
  return taken;
}

SysResult<> keepBackupCopy(SystemServices& system, FileHandle edit, BackupName& backup) {
  SysResult<NewFile> created = createBeside(system, edit);
  if (!created.ok()) return {{}, created.error};
  NewFile& file = created.value;
  SystemError error =
      writeWhole(system, file.file.handle(), bytesOf(system.loadedBytes(edit))).error;
  if (!error.failed()) error = system.carryMetadata(edit, file.file.handle(), true).error;
  if (!error.failed()) error = system.flush(file.file.handle()).error;
  if (!error.failed()) error = placeBackup(system, edit, file.name, file.identity, backup).error;
  if (error.failed()) {
    clearTemporary(system, edit, file.name, file.identity);
    return {{}, error};
  }
  system.flushFolder(edit);
  return {};
}
