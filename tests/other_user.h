// Runs of the program as another user than root, on POSIX systems: for a test
// that root's rights would spoil, and for files shared between users.
#pragma once

#include <sys/types.h>

#include <span>

// A user that need not exist by name.
inline constexpr uid_t kOtherUser = 65534;

// The status of a new process that could not become kOtherUser, or as that user
// cannot reach the program (a build folder under a private home folder).
inline constexpr int kNoOtherUser = 124;

// For StartedRun's `inChild` (process_runner.h), in a test run as root: the new
// process becomes kOtherUser, in the group of the same number and in `groups` only.
void becomeTheOtherUser(std::span<const gid_t> groups = {});
