#include "customizer/write_back.h"

WriteBackOutcome writeBack(SystemServices& system, const LoadedEditFile& edit,
                           const std::optional<BackupNaming>& backup) {
  return replaceContents(system, edit.file.handle(), edit.image.bytes, backup);
}
