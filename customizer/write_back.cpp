#include "customizer/write_back.h"

#include "writeback/backup.h"

WriteBackOutcome writeBack(SystemServices& system, const LoadedEditFile& edit,
                           const std::optional<std::string>& backupSuffix) {
  const FileHandle file = edit.file.handle();
  std::optional<std::string> backupName;
  if (backupSuffix) backupName = backupNameOf(system, file, *backupSuffix);
  return replaceContents(system, file, edit.image.bytes, backupName);
}
