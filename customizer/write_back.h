// The end of a run whose setting lines were all accepted: the image replaces the
// edit file's contents.
#pragma once

#include "customizer/loaded_edit_file.h"

// Replaces the contents of the file that `edit` was loaded from with its image.
SysResult<> writeBack(SystemServices& system, const LoadedEditFile& edit);
