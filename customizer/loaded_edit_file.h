// LoadedEditFile: an edit file as the load found it: its image, and the file
// itself, open and locked from the load to the end of the run, so that other
// runs on it wait and the write-back replaces what was read through it.
#pragma once

#include <string_view>

#include "customizer/edit_image.h"
#include "os/system.h"
#include "runtime/file_name.h"

struct LoadedEditFile {
  OwnedFile file;
  EditImage image;
};

// Opens for editing the edit file that `editName` names in `form` (see
// openNamedFile), reads it and checks its length and version word. A file that
// cannot be opened or read raises run-time error E; a wrong length or version
// word is a Data error. Returns only a valid file.
LoadedEditFile loadEditFile(SystemServices& system, std::string_view editName, NameForm form);

// Reads an edit image from standard input, which may bring it in pieces, to its
// end, and checks it as loadEditFile does. Standard input that cannot be opened or
// read raises run-time error E.
EditImage readEditImageFromStandardInput(SystemServices& system);
