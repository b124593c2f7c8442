#include "customizer/write_back.h"

#include "writeback/backup.h"

SysResult<WriteBackNote> writeBack(SystemServices& system, const LoadedEditFile& edit) {
  return replaceContents(system, edit.file.handle(), edit.image.bytes);
}

SysResult<> keepBackup(SystemServices& system, const LoadedEditFile& edit,
                       const std::string& suffix) {
  return keepBackupCopy(system, edit.file.handle(), suffix);
}
