// The services that the dialogue and the road of a run work with, handed down
// together.
#pragma once

#include "os/system.h"
#include "runtime/console_writer.h"

struct RunContext {
  SystemServices& system;
  ConsoleWriter& console;
};
