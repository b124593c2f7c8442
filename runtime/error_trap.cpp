#include "runtime/error_trap.h"

void endProgram(int exitStatus) { throw ProgramEnd{exitStatus}; }

void ErrorTrap::raise(char letter, int exitStatus) {
  console_.put(static_cast<std::uint8_t>(letter));
  console_.print(" error ");
  throw RuntimeError{letter, exitStatus};
}

int ErrorTrap::runToEnd(const std::function<int()>& body) {
  try {
    return body();
  } catch (const RuntimeError& error) {
    return error.exitStatus;
  } catch (const ProgramEnd& end) {
    return end.exitStatus;
  }
}
