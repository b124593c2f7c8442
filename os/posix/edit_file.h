// The edit file on a POSIX host, as the load found it: the folder it lies in, its
// name there, its identity, and the descriptor that holds its lock. Everything
// after the load works relative to that folder and checks that identity, so that
// the file that was loaded is the file that is written.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "os/posix/os_calls.h"
#include "os/system.h"

// Which file a descriptor or name refers to: its device and inode.
FileIdentity identityOf(const struct stat& info);

struct EditFile {
  // The folder the file lies in (a descriptor that can only find names in it
  // where the system offers one) and the file's name there.
  int folder = -1;
  std::string name;
  FileIdentity identity;
  // Open for reading, with an exclusive lock (flock) held until it is closed;
  // -1 for a folder opened for a name (openFolderOf).
  int fd = -1;
  // The bytes that were read through `fd`, from the file's start.
  std::string loaded;
  // Whether the name was reached through a symbolic link, in any part.
  bool throughLinks = false;
  // The names in `folder`, where they were listed under the lock (see
  // openTypedEditFile), until the write-back takes them.
  std::optional<std::vector<std::string>> folderNames;
};

// Opens `path` as the edit file. The name is resolved once, one part at a time:
// every symbolic link on the way, in any part, is followed by reading it and going
// on from the folder it lies in, so that no whole path is ever formed and none
// need fit PATH_MAX. Such a link is followed as the kernel would with
// fs.protected_symlinks: in a sticky folder that everyone may write, only when it
// belongs to the one running or to the folder's owner, else EACCES. Anything but a regular file is
// refused at once, without waiting on it: EISDIR for a folder, EINVAL for others (a FIFO, a device,
// a socket). Then the run waits for the file's lock, and if meanwhile the name came to refer to
// another file (a run before it replaced it), it starts over; a file of the identities `held`,
// whose locks this run holds already, is refused with EDEADLK instead. Returns 0 and fills `file`,
// or the error number.
int openEditFile(const OsCalls& calls, const std::string& path, EditFile& file,
                 std::span<const FileIdentity> held = {});

// Opens the folder that `path` lies in and finds the name there, as
// openEditFile finds them (under the same rule for links in a sticky folder), a
// symbolic link in the last part followed too; the file need not exist, and
// none is opened (`fd` stays -1). Returns 0 and fills `file`'s folder and name,
// or the error number.
int openFolderOf(const OsCalls& calls, std::string path, EditFile& file);

// Closes the file, if one was opened, and its folder, which releases the lock.
void closeEditFile(const OsCalls& calls, const EditFile& file);

// 0 when `name` in `folder` still refers to `identity` (itself, not a symbolic
// link to it); else ESTALE, or the error number of the look-up.
int checkStillThere(const OsCalls& calls, int folder, const std::string& name,
                    const FileIdentity& identity);
