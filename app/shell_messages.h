// The shell modes' failures on standard error, as shell tools write them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "runtime/error_trap.h"

// "customizer: ", the message and a line end.
void reportFailure(std::ostream& err, std::string_view message);
// "customizer: NAME: reason" and a line end.
void reportFailure(std::ostream& err, std::string_view name, std::string_view reason);

// What a run-time error on a file means: the system's text for its error number,
// which is the error's exit status.
std::string failedFileCall(const RuntimeError& error);
