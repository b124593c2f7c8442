// How many settings a run changes, for --verbose: a setting, or one key of a key
// area, counts when --show gives it differently before and after.
#pragma once

#include <cstddef>

#include "customizer/edit_image.h"

std::size_t changedSettings(const EditImage& before, const EditImage& after);
