/*
 * Raises run-time errors as exceptions, reports them on the console and gives their exit status.
 */
#include "runtime/error_trap.h"

#include "runtime/exit_status.h"

namespace {
constexpr std::string_view kErrorWord = " error ";
}  // namespace

int RuntimeError::exitStatus() const {
  // A cause that did not fail has no number to give, so the status is then 1, not 0.
  return cause.failed() ? exitStatusFor(cause) : exit_status::kUnknownFailure;
}

void raiseRuntimeError(char letter, SystemError cause) {
  throw RuntimeError{letter, std::move(cause)};
}

void ErrorTrap::report(const RuntimeError& error) const {
  console_.put(static_cast<std::uint8_t>(error.letter));
  console_.print(kErrorWord);
}
