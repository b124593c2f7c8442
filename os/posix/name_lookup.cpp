#include "os/posix/name_lookup.h"

#include <fcntl.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "os/platform.h"
#include "os/posix/owned_descriptor.h"
#include "os/posix/owned_folder_listing.h"
#include "os/text/ascii_case.h"

namespace {

// The error of a name that several files match: "name not unique" where the
// system has that number.
#ifdef ENOTUNIQ
constexpr int kNameNotUnique = ENOTUNIQ;
#else
constexpr int kNameNotUnique = EEXIST;
#endif

bool exists(const OsCalls& calls, const std::string& path) {
  struct stat info;
  return calls.lstat(path.c_str(), &info) == 0;
}

std::string join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  return directory + (directory.back() == '/' ? "" : "/") + std::string(name);
}

// The names among `names` that equal `name` but for ASCII case, sorted.
std::vector<std::string> matchesIgnoringCase(const std::vector<std::string>& names,
                                             std::string_view name) {
  std::vector<std::string> matches;
  for (const std::string& each : names) {
    if (text::equalButForAsciiCase(each, name)) matches.push_back(each);
  }
  std::sort(matches.begin(), matches.end());
  return matches;
}

// The same for the entries of `directory`; none where it cannot be listed.
std::vector<std::string> matchesIgnoringCase(const OsCalls& calls, const std::string& directory,
                                             std::string_view name) {
  std::vector<std::string> names;
  const OwnedFolderListing listing(calls,
                                   calls.opendir(directory.empty() ? "." : directory.c_str()));
  if (!listing.isOpen()) return names;
  while (dirent* entry = listing.next())
    names.emplace_back(entry->d_name);
  return matchesIgnoringCase(names, name);
}

SystemError caseTwins(const std::string& directory, const std::vector<std::string>& matches) {
  std::string text = "more than one file has this name but for case:";
  for (const std::string& match : matches)
    text += (match == matches.front() ? " " : ", ") + join(directory, match);
  return {kNameNotUnique, SystemError::Kind::caseTwins, text};
}

// Which parts of a name the look-up matches without regard to case.
enum class PartsMatched { all, allButTheLast };

// A name's parts looked up one by one, as lookUpName says.
SysResult<std::string> lookUp(const OsCalls& calls, const std::string& name, PartsMatched parts) {
  if (name.empty()) return {name, {}};
  std::string resolved = name.front() == '/' ? "/" : "";
  std::string_view rest = name;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty()) continue;
    const std::string exact = join(resolved, component);
    const bool last = rest.find_first_not_of('/') == std::string_view::npos;
    if (component == "." || component == ".." || (last && parts == PartsMatched::allButTheLast)) {
      resolved = exact;
      continue;
    }
    const std::vector<std::string> matches = matchesIgnoringCase(calls, resolved, component);
    if (matches.size() > 1) return {{}, caseTwins(resolved, matches)};
    if (matches.empty() && !exists(calls, exact)) return {name, {}};
    resolved = matches.empty() ? exact : join(resolved, matches.front());
  }
  // A name's last slash is kept: "ed/" names a folder, which the open refuses.
  if (name.back() == '/' && resolved.back() != '/') resolved += '/';
  return {resolved, {}};
}

// Opens the edit file at `path`, whose last part has been looked up already.
// The path opened, or the error of opening it.
SysResult<std::string> openFound(const OsCalls& calls, const std::string& path, EditFile& file,
                                 std::span<const FileIdentity> held) {
  const int error = openEditFile(calls, path, file, held);
  return {path, error == 0 ? SystemError() : systemError(error)};
}

}  // namespace

SysResult<std::string> lookUpName(const OsCalls& calls, const std::string& name) {
  return lookUp(calls, name, PartsMatched::all);
}

SysResult<std::vector<std::string>> listNames(const OsCalls& calls, int folder) {
  errno = 0;
  OwnedDescriptor listed(calls, calls.openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!listed.isOpen()) return {{}, systemError(lastError())};
  errno = 0;
  // The listing owns the descriptor once it is made.
  const OwnedFolderListing listing(calls, calls.fdopendir(listed.get()));
  if (!listing.isOpen()) return {{}, systemError(lastError())};
  listed.release();
  std::vector<std::string> names;
  while (const dirent* entry = listing.next())
    names.emplace_back(entry->d_name);
  return {names, {}};
}

SysResult<std::string> openTypedEditFile(const OsCalls& calls, const std::string& name,
                                         EditFile& file, std::span<const FileIdentity> held) {
  const SysResult<std::string> folders = lookUp(calls, name, PartsMatched::allButTheLast);
  if (!folders.ok()) return folders;
  const std::string& path = folders.value;
  if (openEditFile(calls, path, file, held) != 0) {
    // Not there as given, or not to be opened: looked up as before the open.
    const SysResult<std::string> found = lookUpName(calls, name);
    return found.ok() ? openFound(calls, found.value, file, held) : found;
  }
  if (file.throughLinks) {
    // The folder listed for the case twins is the one the name is in, not the
    // link's.
    const SysResult<std::string> found = lookUpName(calls, name);
    if (found.ok() && found.value == path) return folders;
    closeEditFile(calls, file);
    return found.ok() ? openFound(calls, found.value, file, held) : found;
  }
  SysResult<std::vector<std::string>> names = listNames(calls, file.folder);
  // A folder that cannot be listed is not checked for case twins.
  if (!names.ok()) return folders;
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
  const std::vector<std::string> matches = matchesIgnoringCase(names.value, file.name);
  if (matches.size() > 1) {
    closeEditFile(calls, file);
    return {path, caseTwins(folder, matches)};
  }
  file.folderNames = std::move(names.value);
  return folders;
}
