/*
 * Packs an access ACL into raw bytes in the machine's own byte order: a version of 4 bytes, then
 * five entries of 8, 44 bytes in all.
 */
#include "tests/file_metadata.h"

#include <cstdint>

std::string accessAcl(uid_t user, std::uint16_t permissions) {
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const std::uint32_t kVersion = 2, kNoId = UINT32_MAX;
  // In ascending order of tag: owner, named user, group, mask, others. Only the named user's entry
  // carries a real id.
  const Entry entries[] = {{0x01, 6, kNoId},
                           {0x02, permissions, user},
                           {0x04, 4, kNoId},
                           {0x10, 6, kNoId},
                           {0x20, 4, kNoId}};
  std::string acl(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  for (const Entry& e : entries) {
    acl.append(reinterpret_cast<const char*>(&e.tag), 2);
    acl.append(reinterpret_cast<const char*>(&e.permissions), 2);
    acl.append(reinterpret_cast<const char*>(&e.id), 4);
  }
  return acl;
}
