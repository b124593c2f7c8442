// The data file named by a typed name, opened for the road and for --check.
#pragma once

#include <string_view>

#include "os/system.h"

// Normalises `dataName` with ".DAT" and opens for reading the first of its names
// to try that is found (see namesToTry). An empty name, or a file that cannot be
// opened, raises run-time error F.
OwnedFile openDataFile(SystemServices& system, std::string_view dataName);
