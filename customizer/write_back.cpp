#include "customizer/write_back.h"

std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys) {
  zeroFreeKeySpace(image, keys);
  return keys.sfKeys.freeBytes();
}

SysResult<> writeBack(SystemServices& system, const LoadedEditFile& edit) {
  return system.replaceContents(edit.file.handle(), edit.image.bytes);
}
