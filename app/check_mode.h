// --check DATA: the data file interpreted exactly as a run would, by the same
// collection and the same handlers, into an image that is thrown away. No edit
// file is needed or touched, and nothing is written.
#pragma once

#include <ostream>
#include <string_view>

#include "os/system.h"

// Writes to `out`, in the form compilers use, one line for each setting line
// that a run refuses ("NAME:LINE: error: REASON: LINE") and for each that it
// accepts but that rarely means what it says ("warning"); the signs that the
// file is not plain text ("NAME: warning: ..."); a Data error's meaning; and a
// summary: the setting lines, the bytes each key area takes and the keys a run
// leaves empty. NAME is the file's normalised name. A file that cannot be read
// is reported on `err`. Returns 0 when a run would accept the file, 1 when it
// would refuse it, 2 when the file cannot be read.
int checkDataFile(SystemServices& system, std::string_view dataName, std::ostream& out,
                  std::ostream& err);
