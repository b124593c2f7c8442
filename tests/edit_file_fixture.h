// Made-up edit files for tests.
#pragma once

#include <cstddef>
#include <vector>

#include "tests/memory_system.h"

// An edit file of the right length: pseudo-random bytes from `seed`, none of them
// zero, with the version word in place.
Bytes makeEditFile(unsigned seed = 1);

// The offsets outside the field map at which `before` and `after` differ,
// counting every offset past the shorter of the two.
std::vector<std::size_t> changesOutsideFieldMap(const Bytes& before, const Bytes& after);
