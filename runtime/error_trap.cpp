#include "runtime/error_trap.h"

#include "runtime/exit_status.h"

namespace {
constexpr std::string_view kErrorWord = " error ";
}  // namespace

void endProgram(int exitStatus) {
  throw ProgramEnd{exitStatus};
}

void ErrorTrap::raise(char letter, int exitStatus) {
  console_.put(static_cast<std::uint8_t>(letter));
  console_.print(kErrorWord);
  throw RuntimeError{letter, exitStatus};
}

int ErrorTrap::runToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const RuntimeError& error) {
    return error.exitStatus;
  } catch (const ProgramEnd& end) {
    return end.exitStatus;
  }
  return exit_status::kUnknownFailure;  // a run must say how it ended
}
