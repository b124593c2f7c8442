// Made-up edit files for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "customizer/edit_image.h"
#include "tests/memory_system.h"

// Every place that a setting writes: the places of the keyword table's rows, in
// its order.
extern const std::vector<Field> kFieldMap;

inline Bytes toBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
inline std::string toText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// An edit file of the right length: pseudo-random bytes from `seed`, none of them
// zero, with the version word in place.
Bytes makeEditFile(unsigned seed = 1);

// The offsets outside the field map at which `before` and `after` differ,
// counting every offset past the shorter of the two.
std::vector<std::size_t> changesOutsideFieldMap(const Bytes& before, const Bytes& after);
