// File metadata for process tests on POSIX systems: ACLs as the system keeps
// them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// The name of the extended attribute that holds a file's access ACL.
inline constexpr const char* kAccessAclName = "system.posix_acl_access";

// An access ACL (as the xattr the system keeps it in) that gives `user` the
// rights `permissions` (4 read, 2 write), beside the file's owner (read and
// write), its group and others (read); the mask lets read and write through.
std::string accessAcl(uid_t user, std::uint16_t permissions);
