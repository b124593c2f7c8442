// Run-time errors: files that cannot be opened or read, a badly quoted typed name.
//
// A run-time error never returns to the code that raised it: it unwinds, as a
// RuntimeError, to the innermost trap, and raising it prints nothing. A prompt's
// trap is the loop around that prompt, which reports the error and asks again;
// the default trap is the catch at the top of the run, which reports it and ends
// the run with the error's exit status. Destructors on the way close whatever was
// open. The dialogue reports an error through an ErrorTrap; the shell modes in
// their own form.
#pragma once

#include "os/system_error.h"
#include "runtime/console_writer.h"

struct RuntimeError {
  char letter;
  // The failure of the system that caused it, if one did.
  SystemError cause;

  // The cause's number where it fits in a status byte; kUnknownFailure otherwise.
  int exitStatus() const;
};

// Throws the RuntimeError.
[[noreturn]] void raiseRuntimeError(char letter, SystemError cause = {});

class ErrorTrap {
 public:
  explicit ErrorTrap(ConsoleWriter& console) : console_(console) {}

  // The dialogue's report of `error`: its letter and " error ", with no line end.
  void report(const RuntimeError& error) const;

 private:
  ConsoleWriter& console_;
};
