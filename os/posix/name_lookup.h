// Finding a typed file name on a file system whose names are case-sensitive,
// where the program has upper-cased the name the user typed.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "os/posix/edit_file.h"
#include "os/posix/os_calls.h"
#include "os/system.h"

// The path to open for `name`. Each component of the path is looked up in its
// directory without regard to ASCII case, and the single entry that matches is
// used, whether or not it matches exactly. Where two or more entries match (case
// twins, such as `mine.dat` beside `MINE.DAT`), the name is refused: the user
// cannot tell which file a run would take, and another user may have put the
// second one there. The error names them all. A directory that cannot be listed
// leaves a component as it is; where some component has no match at all, `name`
// is returned unchanged, so that opening it fails as it would have.
SysResult<std::string> lookUpName(const OsCalls& calls, const std::string& name);

// The names in the folder `folder` (a descriptor), "." and ".." among them.
SysResult<std::vector<std::string>> listNames(const OsCalls& calls, int folder);

// Opens the edit file that `name` names as a typed name: found as lookUpName
// finds it, opened and locked as openEditFile opens it. Where the last part of
// `name` is in its folder exactly as given, reached through no symbolic link,
// that folder is listed once, under the lock, for the case twins, and its names
// are kept in `file` for the write-back: from then on only a run that holds the
// lock makes or removes a run's names there. Elsewhere the last part is looked
// up before the file is opened, as lookUpName does, and no names are kept.
// A file of the identities `held` is refused as openEditFile refuses it.
// Returns the path opened, or the error of the look-up or of the open.
SysResult<std::string> openTypedEditFile(const OsCalls& calls, const std::string& name,
                                         EditFile& file, std::span<const FileIdentity> held);
