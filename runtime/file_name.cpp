#include "runtime/file_name.h"

#include "text/ascii_case.h"

NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension) {
  std::string name(typed.substr(0, typed.find('\0')));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool afterHighByte = i > 0 && static_cast<unsigned char>(typed[i - 1]) >= 0x80;
    if (!afterHighByte) name[i] = text::asciiUpper(name[i]);
  }
  const bool typedEmpty = name.empty();
  if (name.find('.') == std::string::npos) name += defaultExtension;
  return {name, typedEmpty};
}

std::vector<std::string> namesToTry(const std::string& name, std::string_view defaultExtension) {
  // Both separators count, so that a name means the same on every system.
  const std::size_t separator = name.find_last_of("/\\");
  const std::string_view last =
      std::string_view(name).substr(separator == std::string::npos ? 0 : separator + 1);
  std::vector<std::string> names = {name};
  // A name ending in a separator names a folder, and one of dots alone a folder too.
  if (last.empty() || last.find_first_not_of('.') == std::string_view::npos) return names;
  if (last.find('.') == std::string_view::npos) {
    names.push_back(name + std::string(defaultExtension));
  } else if (last.ends_with('.')) {
    names.push_back(name.substr(0, name.size() - 1));
  }
  return names;
}

SysResult<OwnedFile> openByName(SystemServices& system, const std::string& name,
                                std::string_view defaultExtension, Access access) {
  const SysResult<FileHandle> file =
      openFirstFound(namesToTry(name, defaultExtension), [&](const std::string& tried) {
        return system.open(tried, access, NameMatch::ignoringCase);
      });
  if (!file.ok()) return {{}, file.error};
  return {OwnedFile(system, file.value), {}};
}
