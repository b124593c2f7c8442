/*
 * Both functions only forward: they pass the open handle kept in `edit`, not the edit file's name,
 * with the image's bytes, and return the outcome as it comes.
 */
#include "customizer/write_back.h"

#include "writeback/output_file.h"

WriteBackOutcome writeBack(SystemServices& system, const LoadedEditFile& edit,
                           const std::optional<BackupNaming>& backup) {
  return replaceContents(system, edit.file.handle(), edit.image.bytes, backup);
}

WriteBackOutcome writeBackTo(SystemServices& system, const LoadedEditFile& edit,
                             const std::string& outputName,
                             const std::optional<BackupNaming>& backup) {
  return writeOutputFile(system, edit.file.handle(), outputName, edit.image.bytes, backup);
}
