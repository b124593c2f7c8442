// The program's command line. With no argument the program is the dialogue;
// --help and --version print their text and end the program.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Handles the arguments after the program's name. Returns the exit status when
// they end the program (--help, --version, or a bad argument, which prints the
// usage line to `err`), and nothing when there is none and the dialogue runs.
std::optional<int> handleArguments(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);
