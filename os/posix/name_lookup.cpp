#include "os/posix/name_lookup.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "os/posix/owned_folder_listing.h"
#include "text/ascii_case.h"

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

// The entries of `directory` that equal `name` but for ASCII case, sorted; none
// where it cannot be listed.
std::vector<std::string> matchesIgnoringCase(const OsCalls& calls, const std::string& directory,
                                             std::string_view name) {
  std::vector<std::string> matches;
  {
    const OwnedFolderListing listing(calls,
                                     calls.opendir(directory.empty() ? "." : directory.c_str()));
    if (!listing.isOpen()) return matches;
    while (dirent* entry = listing.next()) {
      if (text::equalButForAsciiCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
  }
  std::sort(matches.begin(), matches.end());
  return matches;
}

SystemError caseTwins(const std::string& directory, const std::vector<std::string>& matches) {
  std::string text = "more than one file has this name but for case:";
  for (const std::string& match : matches)
    text += (match == matches.front() ? " " : ", ") + join(directory, match);
  return {kNameNotUnique, SystemError::Kind::caseTwins, text};
}

}  // namespace

SysResult<std::string> lookUpName(const OsCalls& calls, const std::string& name) {
  if (name.empty()) return {name, {}};
  std::string resolved = name.front() == '/' ? "/" : "";
  std::string_view rest = name;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty()) continue;
    const std::string exact = join(resolved, component);
    if (component == "." || component == "..") {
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
