// What POSIX and the browser take from the C library alike: the arguments as
// argv holds them, the environment as getenv reads it, and errors numbered as
// errno numbers them, with strerror's texts.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/platform.h"

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::vector<std::string> commandLineText(int argc, char** argv) {
  return commandLineArguments(argc, argv);
}

std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

SystemError systemError(int number) {
  const SystemError::Kind kind = number == ENOENT   ? SystemError::Kind::notFound
                                 : number == ESTALE ? SystemError::Kind::fileReplaced
                                                    : SystemError::Kind::other;
  return {number, kind, std::strerror(number)};
}

bool environmentSets(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

SystemError notFoundError() {
  return systemError(ENOENT);
}

SystemError nameTakenError() {
  return systemError(EEXIST).as(SystemError::Kind::exists);
}

SystemError noRoomError() {
  return systemError(ENOSPC);
}
