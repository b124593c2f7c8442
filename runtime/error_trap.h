// Run-time errors: files that cannot be opened or read, a badly quoted typed name.
//
// A run-time error is reported as its letter and " error " and never returns to
// the code that raised it: it unwinds, as a RuntimeError, to the innermost trap.
// A prompt's trap is the loop around that prompt, which asks again; the default
// trap is the catch at the top of the run, which ends the run with the error's
// exit status. Destructors on the way close whatever was open.
#pragma once

#include "runtime/console_writer.h"

struct RuntimeError {
  char letter;
  int exitStatus;
};

class ErrorTrap {
 public:
  explicit ErrorTrap(ConsoleWriter& console) : console_(console) {}

  // Prints `letter` and " error ", with no line end, and throws the RuntimeError.
  [[noreturn]] void raise(char letter, int exitStatus);

 private:
  ConsoleWriter& console_;
};
