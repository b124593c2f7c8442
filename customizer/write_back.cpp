#include "customizer/write_back.h"

#include "writeback/backup.h"
#include "writeback/output_file.h"

WriteBackOutcome writeBack(SystemServices& system, const LoadedEditFile& edit,
                           const std::optional<std::string>& backupSuffix) {
  const FileHandle file = edit.file.handle();
  std::optional<std::string> backupName;
  if (backupSuffix) backupName = backupNameOf(system, file, *backupSuffix);
  return replaceContents(system, file, edit.image.bytes, backupName);
}

WriteBackOutcome writeBackTo(SystemServices& system, const LoadedEditFile& edit,
                             const std::string& outputName,
                             const std::optional<std::string>& backupSuffix) {
  return writeOutputFile(system, edit.file.handle(), outputName, edit.image.bytes, backupSuffix);
}
