// The services that every step of a run works with, handed down together.
#pragma once

#include "runtime/console_writer.h"
#include "runtime/error_trap.h"
#include "os/system.h"

struct RunContext {
  SystemServices& system;
  ConsoleWriter& console;
  ErrorTrap& trap;
};
