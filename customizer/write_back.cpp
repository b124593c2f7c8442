#include "customizer/write_back.h"

SysResult<> writeBack(SystemServices& system, const LoadedEditFile& edit) {
  return system.replaceContents(edit.file.handle(), edit.image.bytes);
}
