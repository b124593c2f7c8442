// --check --json DATA: --check's interpretation of the data file, written for
// editors and scripts as JSON Lines, one object for each setting line in the
// file's order:
//
//   {"line":3,"keyword":"f","key":1,"shown":"f1 =dir^M","verdict":"accepted","reason":null}
//
// line: its number in the file; keyword: the keyword that the line names (its
// own text up to the first character below 0x30 when it names none); key: the
// key's number for a key line, else null; shown: the line that --show writes for
// what the line sets, null for a refused line; verdict: "accepted", "warning"
// (accepted, with a reason why it rarely means what it says) or "refused";
// reason: --check's note on the line, or null. Strings are the file's bytes,
// each as the character of its number (see json_text.h).
#pragma once

#include <ostream>
#include <string_view>

#include "app/road.h"
#include "os/system.h"

// Runs the road as --check does, with the data file's name as given and the
// options --check takes (--keep-keys, the code page of key text), and writes the
// objects to `out`. The notes on the file as a whole (not plain text, a Data
// error) and a file that cannot be read are reported on `err` as --check words
// them. Returns --check's status.
int checkDataFileAsJson(SystemServices& system, const RunOptions& options,
                        std::string_view dataName, std::ostream& out, std::ostream& err);
