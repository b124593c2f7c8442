// --show EDIT: the edit file's settings as a data file that reproduces them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "customizer/edit_image.h"
#include "customizer/key_text.h"
#include "os/system.h"

// What an edit file's name of "-" stands for.
enum class DashName { standardInput, fileName };

// The image of the edit file `editName`, loaded and checked as a run loads it (or
// read from standard input, for "-" where `dash` says so). A file that cannot
// be read or is no edit file is reported on `err`, under its terminal-safe
// name, and nothing is returned.
std::optional<EditImage> loadShownImage(SystemServices& system, std::string_view editName,
                                        std::ostream& err, DashName dash);

// The comment line that --show starts with, for the edit file `editName`
// (terminal-safe), without a line end.
std::string shownHeader(std::string_view editName);

// Loads and checks the edit file as a run does (standard input for "-"), and
// writes to `out` a comment line (the file's name and the program's version) and
// then the lines that showSettings gives with `text`, each ended by "\n" (the
// platform's line end on a text stream). Applying them to any edit file makes its
// field map equal to this file's, provided that every value could be set. A file
// that cannot be read or is no edit file is reported on `err`. Returns 0, 1 when
// some value cannot be set (it is shown as a comment), or 2 when the file cannot
// be read or is no edit file.
int showEditFile(SystemServices& system, std::string_view editName, std::ostream& out,
                 std::ostream& err, const KeyText& text = KeyText());
