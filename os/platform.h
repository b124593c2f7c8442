// What differs between the systems the program is built for, behind one door:
// each system's implementation of SystemServices defines these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/system.h"

// The line end of this system's text files.
#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

// The system services of this system on the process's standard input and output,
// made ready for the program's output to go out byte for byte, with the console
// that `makeConsole` builds over them where the system has a console device.
// What the console holds is sent out when they end.
std::unique_ptr<SystemServices> makeSystemServices(const ConsoleMaker& makeConsole);

// The arguments after the program's name, as bytes of the names the program opens.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The same arguments as UTF-8 text, as a data file's key text is written where a
// code page converts it: on Windows from the command line's UTF-16; elsewhere
// the bytes as they are.
std::vector<std::string> commandLineText(int argc, char** argv);

// The value of the environment variable `name`, if the environment has it.
std::optional<std::string> environmentVariable(const std::string& name);

// This system's error of the number `number`, as its calls report it.
SystemError systemError(int number);

// This system's error for a name that names no file.
SystemError notFoundError();

// This system's error for a new name that is taken already, of the kind exists.
SystemError nameTakenError();

// Whether the environment variable `name` is set to a text that is not empty.
bool environmentSets(const char* name);
// This system's error for a disk with no room left, as a write that stores
// nothing gives.
SystemError noRoomError();
