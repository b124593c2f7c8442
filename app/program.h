// The road of one run, from the banner to the end of the program.
#pragma once

#include "runtime/system.h"

// Runs the whole dialogue against `system` and returns the exit status.
int runProgram(SystemServices& system);
