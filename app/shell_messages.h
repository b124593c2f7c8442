// The shell forms' messages: failures on standard error, as shell tools write
// them, and the phrases that several of their texts share.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "os/system_error.h"

// The words for the two files in the messages that name them by their kind.
inline constexpr std::string_view kEditFileWord = "edit";
inline constexpr std::string_view kDataFileWord = "data";

// That the `file` ("edit", "data") file's name is empty.
std::string emptyName(std::string_view file);

// "customizer: ", the message and a line end.
void reportFailure(std::ostream& err, std::string_view message);
// "customizer: NAME: reason" and a line end.
void reportFailure(std::ostream& err, std::string_view name, std::string_view reason);

// Writes `results` to `out` and returns whether they got through; results that
// cannot be written are "customizer: write error" and the reason on `err`.
bool writeAll(const std::string& results, std::ostream& out, std::ostream& err);

// Writes `results` to `out` and returns `status`; results that cannot be written
// are "customizer: write error" and the reason on `err`, and end with `failed`.
int writeResults(const std::string& results, int status, int failed, std::ostream& out,
                 std::ostream& err);

// The keys `first` to `last` of the area whose keywords start with `prefix`, as
// the help and --check name them: "f1 to f10".
std::string keyRange(std::string_view prefix, int first, int last);

// Why a file named on the command line cannot be opened or read: the system's
// text, terminal-safe, and for case twins how to choose one.
std::string whyNotOpened(const SystemError& cause);
// `items` as a list in words: "f1", "f1 and f2", "f1, f2 and f3".
std::string inWords(const std::vector<std::string>& items);

// Why a file whose load came to the Data error `code` is no edit file.
std::string notAnEditFile(std::uint16_t code);
