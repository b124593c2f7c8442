// The dialogue: the road of a run (see road.h) in the original's words, from the
// banner to the end of the program.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/dialogue.h"
#include "os/system.h"
#include "writeback/backup.h"

// Runs the whole road against `system`, reporting through the console writer, and
// returns the exit status. The names are asked for in the dialogue, or, when
// `given` holds them, taken from there as typed names, without a banner, a prompt
// or the empty line after them. With `backup` the edit file's old contents
// are kept under a name of that naming by the write-back (see writeBack); a
// backup that cannot be made is a write error, and nothing is written. Where
// standard output and standard error are both terminals, the cause of a
// run-time error that ends the run follows on `causes`, as "customizer: NAME:
// reason", after the console's line is ended; where standard error is a
// terminal, so does where the write-back keeps a file of another program's that
// it met in its way, whether the run failed or not. The dialogue's bytes are
// the original's everywhere, and elsewhere nothing else is said.
int runProgram(SystemServices& system, const std::optional<TypedNames>& given = std::nullopt,
               const std::optional<BackupNaming>& backup = std::nullopt,
               std::ostream* causes = nullptr);
