/*
 * Drops root's rights for good, groups first, since setuid takes away the right to change them.
 */
#include "tests/other_user.h"

#include <grp.h>
#include <unistd.h>

void becomeTheOtherUser(std::span<const gid_t> groups) {
  if (setgroups(groups.size(), groups.data()) != 0 || setgid(kOtherUser) != 0 ||
      setuid(kOtherUser) != 0 || access(CUSTOMIZER_BINARY, X_OK) != 0)
    _exit(kNoOtherUser);
}
