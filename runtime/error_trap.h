// Run-time errors and the traps at which control resumes after them.
//
// A run-time error is reported as its letter and " error " and never returns to
// the code that raised it: it unwinds to the innermost trap. A prompt's trap
// (ErrorTrap::retry) runs the prompt again; the default trap (runToEnd) ends the
// program with the error's exit status. The end of the program travels up to the
// default trap the same way, as ProgramEnd, so nothing below main exits.
#pragma once

#include <functional>

#include "runtime/console_writer.h"

struct RuntimeError {
  char letter;
  int exitStatus;
};

struct ProgramEnd {
  int exitStatus;
};

// Ends the program with `exitStatus`; does not return.
[[noreturn]] void endProgram(int exitStatus);

class ErrorTrap {
 public:
  explicit ErrorTrap(ConsoleWriter& console) : console_(console) {}

  // Prints `letter` and " error ", with no line end, and resumes at the innermost
  // trap. Outside every prompt the program then ends with `exitStatus`.
  [[noreturn]] void raise(char letter, int exitStatus);

  // A prompt's trap: runs `attempt` again for as long as it ends in a run-time
  // error, and returns what it returns at last.
  template <class Attempt>
  auto retry(Attempt attempt) -> decltype(attempt()) {
    for (;;) {
      try {
        return attempt();
      } catch (const RuntimeError&) {
      }
    }
  }

  // The default trap: runs the whole program, which always ends by endProgram or
  // a run-time error, and returns its exit status.
  static int runToEnd(const std::function<void()>& body);

 private:
  ConsoleWriter& console_;
};
