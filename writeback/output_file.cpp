#include "writeback/output_file.h"

#include <array>

#include "writeback/new_file.h"
#include "writeback/whole_writes.h"

namespace {

// Reads `file` to its end, so that its handle holds its old contents for the
// in-place road's restore and the backup.
SystemError readToEnd(SystemServices& system, FileHandle file) {
  std::array<std::uint8_t, 1 << 16> buffer{};
  for (;;) {
    const SysResult<std::size_t> read = system.read(file, buffer);
    if (!read.ok()) return read.error;
    if (read.value == 0) return {};
  }
}

// Replaces the existing file `name`, opened as an edit file is.
WriteBackOutcome replaceExisting(SystemServices& system, const std::string& name,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<BackupNaming>& backup) {
  const SysResult<FileHandle> opened = system.open(name, Access::edit, NameMatch::exact);
  if (!opened.ok()) return {{}, opened.error};
  const OwnedFile file(system, opened.value);
  if (const SystemError error = readToEnd(system, file.handle()); error.failed())
    return {{}, error};
  return replaceContents(system, file.handle(), bytes, backup);
}

// Makes the new file that the free name `folder` was opened for.
SystemError writeNewFile(SystemServices& system, FileHandle folder, FileHandle edit,
                         std::span<const std::uint8_t> bytes) {
  SysResult<NewFile> created = createBeside(system, folder);
  if (!created.ok()) return created.error;
  NewFile& file = created.value;
  SystemError error;
  {
    // A run that opens the name once the file has it waits until this one is done.
    const SysResult<FileHandle> held = system.lockNewFile(file.file.handle());
    const OwnedFile lock = held.ok() ? OwnedFile(system, held.value) : OwnedFile();
    error = held.error;
    if (!error.failed()) error = writeWhole(system, file.file.handle(), bytes).error;
    if (!error.failed()) error = system.carryMode(edit, file.file.handle()).error;
    // On the disk before it takes the name, or a crash could leave the name on an
    // empty file.
    if (!error.failed()) error = system.flush(file.file.handle()).error;
    if (!error.failed())
      error = system.renameToFree(folder, file.name, system.editName(folder)).error;
    if (!error.failed()) system.flushFolder(folder);
  }
  if (error.failed()) clearTemporary(system, folder, file.name, file.identity);
  return error;
}

}  // namespace

WriteBackOutcome writeOutputFile(SystemServices& system, FileHandle edit, const std::string& name,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<BackupNaming>& backup) {
  const SysResult<FileHandle> opened = system.openFolderFor(name);
  if (!opened.ok()) return {{}, opened.error};
  const OwnedFile folder(system, opened.value);
  const SysResult<FileIdentity> there =
      system.identityAt(folder.handle(), system.editName(folder.handle()));
  // The edit file is locked by this run already: another open of it would wait
  // for ever.
  if (there.ok() && there.value == system.loadedIdentity(edit))
    return replaceContents(system, edit, bytes, backup);
  if (there.ok()) return replaceExisting(system, name, bytes, backup);
  if (!there.error.notFound()) return {{}, there.error};
  WriteBackOutcome made{{}, writeNewFile(system, folder.handle(), edit, bytes)};
  made.madeNew = true;
  return made;
}
