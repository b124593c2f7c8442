#include "writeback/backup.h"

#include "writeback/new_file.h"
#include "writeback/whole_writes.h"

std::string backupNameOf(SystemServices& system, FileHandle edit, const std::string& suffix) {
  return system.editName(edit) + suffix;
}

SysResult<> keepBackupCopy(SystemServices& system, FileHandle edit, const std::string& backupName) {
  SysResult<NewFile> created = createBeside(system, edit);
  if (!created.ok()) return {{}, created.error};
  NewFile& file = created.value;
  SystemError error =
      writeWhole(system, file.file.handle(), bytesOf(system.loadedBytes(edit))).error;
  if (!error.failed()) error = system.carryMetadata(edit, file.file.handle(), true).error;
  if (!error.failed()) error = system.flush(file.file.handle()).error;
  if (!error.failed()) error = system.rename(edit, file.name, backupName).error;
  if (error.failed()) {
    clearTemporary(system, edit, file.name, file.identity);
    return {{}, error};
  }
  system.flushFolder(edit);
  return {};
}
