// A whole run through the in-memory system, with an edit file made by
// makeEditFile and the answers "ed" and "set".
#pragma once

#include <string>

#include "tests/edit_file_fixture.h"
#include "tests/memory_system.h"

struct MemoryRun {
  // What the console shows before anything about the files.
  static const std::string kDialogue;

  MemorySystem system;
  Bytes editBefore = makeEditFile();
  int status = -1;

  explicit MemoryRun(const std::string& dataFile);

  MemoryRun& go();
  // The console after the dialogue.
  std::string shown() const;
  const Bytes& editAfter() { return system.files["ED.ARY"]; }
};
