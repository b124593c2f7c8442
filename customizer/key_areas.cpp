#include "customizer/key_areas.h"

#include <algorithm>
#include <string_view>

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
  return area.nextKey == 1 && std::none_of(area.given.begin(), area.given.end(),
                                           [](const auto& key) { return key.has_value(); });
}

void zeroFreeKeySpace(EditImage& image, const KeyAreas& keys) {
  for (const KeyArea* area : {&keys.fKeys, &keys.sfKeys}) {
    for (std::size_t at = area->fill; at < area->end(); ++at)
      image.put(area->place, 0, at - area->start());
  }
}

std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys) {
  const auto kept = [&](const KeyArea& area) {
    return keys.lines == KeyLines::byKey && namesNoKey(area);
  };
  KeyAreas finished = keys;
  // An area kept is zeroed from its end, which zeroes nothing.
  if (kept(keys.fKeys)) finished.fKeys.fill = keys.fKeys.end();
  if (kept(keys.sfKeys)) finished.sfKeys.fill = keys.sfKeys.end();
  zeroFreeKeySpace(image, finished);
  if (kept(keys.sfKeys)) return freeBytesOfHeld(image, keys.sfKeys.place);
  return keys.sfKeys.freeBytes();
}

KeyAreaStrings readKeyArea(const EditImage& image, const Field& area) {
  const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data() + area.offset),
                               area.size);
  KeyAreaStrings read{{}, 0};
  std::size_t at = 0;
  while (read.keys.size() < static_cast<std::size_t>(kKeysPerArea)) {
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos) break;
    read.keys.emplace_back(bytes.substr(at, nul - at));
    at = nul + 1;
  }
  const std::size_t notZero = bytes.find_first_not_of('\0', at);
  read.wellFormedTo = notZero == std::string_view::npos ? bytes.size() : at;
  return read;
}

bool isWellFormed(const EditImage& image, const Field& place) {
  return readKeyArea(image, place).wellFormedTo == place.size;
}
