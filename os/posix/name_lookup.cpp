#include "os/posix/name_lookup.h"

#include <optional>
#include <string_view>

namespace {

bool exists(const OsCalls& calls, const std::string& path) {
  struct stat info;
  return calls.lstat(path.c_str(), &info) == 0;
}

std::string join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  return directory + (directory.back() == '/' ? "" : "/") + std::string(name);
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// The one entry of `directory` that equals `name` but for ASCII case.
std::optional<std::string> findIgnoringCase(const OsCalls& calls, const std::string& directory,
                                            std::string_view name) {
  DIR* dir = calls.opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> match;
  int matches = 0;
  while (dirent* entry = calls.readdir(dir)) {
    if (equalIgnoringCase(entry->d_name, name)) {
      match = entry->d_name;
      ++matches;
    }
  }
  calls.closedir(dir);
  if (matches != 1) return std::nullopt;
  return match;
}

}  // namespace

std::string lookUpName(const OsCalls& calls, const std::string& name) {
  if (name.empty() || exists(calls, name)) return name;
  std::string resolved = name.front() == '/' ? "/" : "";
  std::string_view rest = name;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty()) continue;
    const std::string exact = join(resolved, component);
    if (component == "." || component == ".." || exists(calls, exact)) {
      resolved = exact;
      continue;
    }
    const std::optional<std::string> match = findIgnoringCase(calls, resolved, component);
    if (!match) return name;
    resolved = join(resolved, *match);
  }
  return resolved;
}
