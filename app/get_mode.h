// --get KEYWORD EDIT: one setting of the edit file, as --show prints it.
#pragma once

#include <ostream>
#include <string_view>

#include "os/system.h"

// Loads and checks the edit file as --show does and writes to `out` the line of
// --show that gives `keyword`'s value ("tab = 4", "f2 =dir^M"; an empty key as
// "f5 ="), ended by "\n" (the platform's line end on a text stream). Returns 0;
// 1 when no line can give the file's value, which is said on `err` instead; 2
// when `keyword` is no keyword, the file cannot be read or is no edit file, or
// the line cannot be written.
int getSetting(SystemServices& system, std::string_view keyword, std::string_view editName,
               std::ostream& out, std::ostream& err);
