// The files that the shell forms name. A name that is an existing file exactly as
// given (a path in lower case, "/dev/stdin", a process substitution's name) is
// that file; any other is found as the dialogue finds a typed name. "-" as a data
// file is standard input. Messages name a file as it was given.
#pragma once

#include <string_view>

#include "customizer/loaded_edit_file.h"
#include "os/system.h"

// The data file's name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Opens the data file `given` for reading; one that cannot be opened raises
// run-time error F, as openDataFile does.
OwnedFile openGivenDataFile(SystemServices& system, std::string_view given);

// Loads the edit file `given` as loadEditFile does.
LoadedEditFile loadGivenEditFile(SystemServices& system, std::string_view given);
