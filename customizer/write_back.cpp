#include "customizer/write_back.h"

#include <algorithm>

#include "customizer/settings_show.h"
#include "writeback/backup.h"

namespace {

// The bytes free in an area kept as the image holds it: past its last nonempty
// string's NUL, as a run that defined the keys up to that one would leave it.
std::size_t freeBytesOfHeld(const EditImage& image, const Field& place) {
  std::size_t used = 0, usedToLastString = 0;
  for (const std::string& key : readKeyArea(image, place).keys) {
    used += key.size() + 1;
    if (!key.empty()) usedToLastString = used;
  }
  return place.size - std::min<std::size_t>(usedToLastString, place.size);
}

}  // namespace

bool namesNoKey(const KeyArea& area) {
  return area.nextKey == 1;
}

std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys, UnnamedKeyAreas unnamed) {
  const auto kept = [&](const KeyArea& area) {
    return unnamed == UnnamedKeyAreas::kept && namesNoKey(area);
  };
  KeyAreas finished = keys;
  // An area kept is zeroed from its end, which zeroes nothing.
  if (kept(keys.fKeys)) finished.fKeys.fill = keys.fKeys.end();
  if (kept(keys.sfKeys)) finished.sfKeys.fill = keys.sfKeys.end();
  zeroFreeKeySpace(image, finished);
  if (kept(keys.sfKeys)) return freeBytesOfHeld(image, keys.sfKeys.place);
  return keys.sfKeys.freeBytes();
}

std::size_t keyStringsHeld(const EditImage& image, const Field& place) {
  const std::vector<std::string> keys = readKeyArea(image, place).keys;
  return static_cast<std::size_t>(
      std::count_if(keys.begin(), keys.end(), [](const std::string& key) { return !key.empty(); }));
}

SysResult<WriteBackNote> writeBack(SystemServices& system, const LoadedEditFile& edit) {
  return replaceContents(system, edit.file.handle(), edit.image.bytes);
}

SysResult<> keepBackup(SystemServices& system, const LoadedEditFile& edit,
                       const std::string& suffix) {
  return keepBackupCopy(system, edit.file.handle(), suffix);
}
