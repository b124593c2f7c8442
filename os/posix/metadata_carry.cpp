/*
 * Copies metadata from one open descriptor to another, then reads owner, group, mode and attribute
 * names back from the target. carryMetadata runs carryAll, which stops at the first step that
 * fails; the attributes go through attributeNames and readSized, which cope with sizes that change
 * between two calls. A false result can leave the target partly changed.
 */
#include "os/posix/metadata_carry.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads a value of the size that `get(nullptr, 0)` reports, again when it grew
// meanwhile; an empty value is not asked for a second time.
CallResult<std::string> readSized(const std::function<ssize_t(char*, std::size_t)>& get) {
  for (;;) {
    errno = 0;
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return {{}, lastError()};
    if (size == 0) return {};
    std::string value(static_cast<std::size_t>(size), '\0');
    errno = 0;
    const ssize_t n = get(value.data(), value.size());
    if (n >= 0) {
      // The value may have shrunk since its size was asked for: with 20 bytes reported and 12
      // read, the 8 zeros of padding are cut off.
      value.resize(static_cast<std::size_t>(n));
      return {value, 0};
    }
    // ERANGE means the value outgrew the buffer between the two calls, so the loop asks for the
    // size anew.
    if (errno != ERANGE) return {{}, lastError()};
  }
}

// The names of a file's extended attributes, sorted; none on a file system that
// has none.
CallResult<std::vector<std::string>> attributeNames(const OsCalls& calls, int fd) {
  const CallResult<std::string> list =
      readSized([&](char* names, std::size_t size) { return calls.flistxattr(fd, names, size); });
  if (list.error == ENOTSUP) return {};
  if (!list.ok()) return {{}, list.error};
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.value.size();) {
    // The list is names that each end in a zero byte: for "user.a\0user.b\0" the first ends at 6,
    // the second starts at 7, and start reaches the size, 14, after it.
    const std::size_t end = list.value.find('\0', start);
    names.push_back(list.value.substr(start, end - start));
    start = end == std::string::npos ? list.value.size() : end + 1;
  }
  std::sort(names.begin(), names.end());
  return {names, 0};
}

// True when `to` ends up with exactly the extended attributes of `from`.
bool copyAttributes(const OsCalls& calls, int from, int to) {
  const CallResult<std::vector<std::string>> names = attributeNames(calls, from);
  if (!names.ok()) return false;
  for (const std::string& name : names.value) {
    const CallResult<std::string> value = readSized([&](char* data, std::size_t size) {
      return calls.fgetxattr(from, name.c_str(), data, size);
    });
    if (!value.ok()) return false;
    if (calls.fsetxattr(to, name.c_str(), value.value.data(), value.value.size(), 0) != 0)
      return false;
  }
  const CallResult<std::vector<std::string>> carried = attributeNames(calls, to);
  // An attribute that `to` had already, such as an ACL inherited from its folder, makes the two
  // lists differ, so the copy counts as failed. Values are not compared.
  return carried.ok() && carried.value == names.value;
}

bool carryAll(const OsCalls& calls, int from, int to, bool times) {
  struct stat old, now;
  if (calls.fstat(from, &old) != 0) return false;
  if (calls.fchown(to, old.st_uid, old.st_gid) != 0) return false;
  // The mask keeps the permission, set-ID and sticky bits and drops the file type, which st_mode
  // also holds.
  if (calls.fchmod(to, old.st_mode & 07777) != 0) return false;
  if (!copyAttributes(calls, from, to)) return false;
  const timespec oldTimes[] = {old.st_atim, old.st_mtim};
  if (times && calls.futimens(to, oldTimes) != 0) return false;
  if (calls.fstat(to, &now) != 0) return false;
  return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

}  // namespace

bool carryMetadata(const OsCalls& calls, int from, int to, bool times) {
  if (carryAll(calls, from, to, times)) return true;
  // The old mode may be set already while the ACLs that went with it are not, so access is cut to
  // the owner. The result is not looked at, since the answer is false either way.
  calls.fchmod(to, 0600);
  return false;
}
