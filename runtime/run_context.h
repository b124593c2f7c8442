// The services that every step of a run works with, handed down together.
#pragma once

#include "os/system.h"
#include "runtime/console_writer.h"
#include "runtime/error_trap.h"

struct RunContext {
  SystemServices& system;
  ConsoleWriter& console;
  ErrorTrap& trap;
};
