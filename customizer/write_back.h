// The end of a run whose setting lines were all accepted: the key areas are
// finished and the image replaces the edit file's contents.
#pragma once

#include <cstddef>

#include "customizer/key_strings.h"
#include "customizer/loaded_edit_file.h"

// Zero-fills both key areas past their fill positions, so that the keys no line
// defined are empty and no string of the file before remains. Returns the bytes
// that the Sf-key area has free.
std::size_t finishKeyAreas(EditImage& image, const KeyAreas& keys);

// Replaces the contents of the file that `edit` was loaded from with its image.
SysResult<> writeBack(SystemServices& system, const LoadedEditFile& edit);
