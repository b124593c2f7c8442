// LoadedEditFile: an edit file as the load found it: its image, and the file
// itself, open and locked from the load to the end of the run, so that other
// runs on it wait and the write-back replaces what was read through it.
#pragma once

#include <string_view>

#include "customizer/edit_image.h"
#include "os/system.h"

struct LoadedEditFile {
  OwnedFile file;
  EditImage image;
};

// Normalises `editName` with ".ARY", opens for editing the first of its names to
// try that is found (see namesToTry), reads the file and checks its length and
// version word. A file that cannot be opened or read raises run-time error E; a
// wrong length or version word is a Data error. Returns only a valid file.
LoadedEditFile loadEditFile(SystemServices& system, std::string_view editName);

// Reads `file`, opened with Access::edit, and checks it as loadEditFile does.
LoadedEditFile readEditFile(SystemServices& system, OwnedFile file);
