/*
 * Prepares and makes one run of the whole program in memory. The constructor puts the files and
 * the typed answers in place, `go` runs the program and returns the object for chaining, and
 * `shown` reads the result.
 */
#include "tests/memory_run.h"

#include "app/dialogue.h"
#include "app/program.h"

const std::string MemoryRun::kDialogue =
    "\r\n" + std::string(kBanner) + "\r\nEdit name: ed\r\nData file: set\r\n\r\n";

MemoryRun::MemoryRun(const std::string& dataFile) {
  system.typedLines = {"ed", "set"};
  system.files["ED.ARY"] = editBefore;
  system.files["SET.DAT"] = Bytes(dataFile.begin(), dataFile.end());
}

MemoryRun& MemoryRun::go() {
  status = runProgram(system);
  return *this;
}

// A console that does not start with the dialogue comes back whole, so a failing comparison shows
// what came instead.
std::string MemoryRun::shown() const {
  return system.console.starts_with(kDialogue) ? system.console.substr(kDialogue.size())
                                               : system.console;
}
