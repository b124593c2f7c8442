#include "runtime/file_name.h"

#include <optional>

#include "os/platform.h"
#include "runtime/error_trap.h"
#include "os/text/ascii_case.h"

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

namespace {

// The file of a typed name: the first of the names to try for it that is found.
OwnedFile openTyped(SystemServices& system, std::string_view typed, const FileKind& kind) {
  const NormalisedName name = normaliseName(typed, kind.defaultExtension);
  if (name.typedEmpty && kind.emptyNamesNoFile) raiseRuntimeError(kind.letter, notFoundError());
  SysResult<FileHandle> file =
      openFirstFound(namesToTry(name.name, kind.defaultExtension), [&](const std::string& tried) {
        return system.open(tried, kind.access, NameMatch::ignoringCase);
      });
  if (!file.ok()) raiseRuntimeError(kind.letter, std::move(file.error));
  return OwnedFile(system, file.value);
}

// The file of exactly the name `given`, or nothing when there is none.
std::optional<OwnedFile> openExactly(SystemServices& system, std::string_view given,
                                     const FileKind& kind) {
  SysResult<FileHandle> file = system.open(std::string(given), kind.access, NameMatch::exact);
  if (file.error.notFound()) return std::nullopt;
  if (!file.ok()) raiseRuntimeError(kind.letter, std::move(file.error));
  return OwnedFile(system, file.value);
}

}  // namespace

OwnedFile openNamedFile(SystemServices& system, std::string_view name, NameForm form,
                        const FileKind& kind) {
  if (form == NameForm::given) {
    if (kind.takesStandardInput && name == kStandardInputName) {
      SysResult<FileHandle> input = system.openStandardInput();
      if (!input.ok()) raiseRuntimeError(kind.letter, std::move(input.error));
      return OwnedFile(system, input.value);
    }
    if (!name.empty()) {
      if (std::optional<OwnedFile> file = openExactly(system, name, kind)) return std::move(*file);
    }
  }
  return openTyped(system, name, kind);
}
