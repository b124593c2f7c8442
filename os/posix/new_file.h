// New files beside the edit file, for the write-back and the backup: made under
// a temporary name (os/temporary_name.h), so that a later write-back removes what
// a killed run left, and the folder flushed once one has taken its name.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"

// A new file beside the edit file, and the name it has there (none yet when it was
// made without one).
struct NewFile {
  int fd = -1;
  std::string name;
};

// Tries temporary names of the edit file `file` until `take(name)` succeeds or
// fails with another error than EEXIST; `created` gets the name taken. Returns 0
// or the error number.
int takeTemporaryName(const EditFile& file, NewFile& created,
                      const std::function<int(const char* name)>& take);

// A new file beside `file` under a temporary name, open for writing, with `mode`.
// Returns 0 or the error number.
int createNamedFile(const OsCalls& calls, const EditFile& file, NewFile& created, mode_t mode);

// The edit file's folder opened for listing and flushing, or -1 where it cannot
// be read.
int openFolderForReading(const OsCalls& calls, const EditFile& file);

// Makes a rename in the edit file's folder durable where it can. It is done by
// then: a folder that cannot be read or flushed does not undo it.
void syncFolder(const OsCalls& calls, const EditFile& file);
