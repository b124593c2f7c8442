/*
 * Makes repeatable edit images for tests and compares two images outside the places that settings
 * write. The field map is gathered from the program's own keyword table, so a row added there also
 * widens what the comparison lets pass.
 */
#include "tests/edit_file_fixture.h"

#include <algorithm>
#include <random>

#include "customizer/keyword_table.h"

namespace {

std::vector<Field> placesOfTheTable() {
  std::vector<Field> places;
  for (const KeywordRow& row : keywordTable())
    places.insert(places.end(), row.placesSet().begin(), row.placesSet().end());
  return places;
}

}  // namespace

const std::vector<Field> kFieldMap = placesOfTheTable();

Bytes makeEditFile(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> nonZeroByte(1, 255);
  Bytes file(kEditFileLength);
  for (std::uint8_t& byte : file)
    byte = static_cast<std::uint8_t>(nonZeroByte(random));
  // Set after the random fill, which would overwrite it, and low byte first.
  file[field::version.offset] = kVersionWord & 0xFF;
  file[field::version.offset + 1] = kVersionWord >> 8;
  return file;
}

std::vector<std::size_t> changesOutsideFieldMap(const Bytes& before, const Bytes& after) {
  std::vector<std::size_t> changes;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const bool inFieldMap = std::any_of(kFieldMap.begin(), kFieldMap.end(), [i](const Field& f) {
      return i >= f.offset && i < f.end();
    });
    if (inFieldMap) continue;
    // The size tests come first, so that neither image is indexed past its end.
    if (i >= before.size() || i >= after.size() || before[i] != after[i]) changes.push_back(i);
  }
  return changes;
}
