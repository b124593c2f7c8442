/*
 * Opens the files named on the command line, trying the exact name first and the typed-name lookup
 * second. Both public functions share openAsGiven, whose empty result means "try the other way".
 */
#include "app/given_files.h"

#include <string>

#include "app/data_file.h"
#include "runtime/error_trap.h"

namespace {

// The file of exactly the name `given`, or nothing when there is none; any other
// failure to open it raises run-time error `letter`.
std::optional<OwnedFile> openAsGiven(SystemServices& system, std::string_view given, Access access,
                                     char letter) {
  SysResult<FileHandle> file = system.open(std::string(given), access, NameMatch::exact);
  // Only a missing file leads to the second lookup; a refused permission raises the error here, so
  // no other file is opened in its place.
  if (file.error.notFound()) return std::nullopt;
  if (!file.ok()) raiseRuntimeError(letter, std::move(file.error));
  return OwnedFile(system, file.value);
}

}  // namespace

OwnedFile openGivenDataFile(SystemServices& system, std::string_view given) {
  // Tested before any lookup, so a file really called "-" has to be given as "./-".
  if (given == kStandardInputName) {
    SysResult<FileHandle> input = system.openStandardInput();
    if (!input.ok()) raiseRuntimeError('F', std::move(input.error));
    return OwnedFile(system, input.value);
  }
  if (!given.empty()) {
    if (std::optional<OwnedFile> file = openAsGiven(system, given, Access::read, 'F'))
      return std::move(*file);
  }
  return openDataFile(system, given);
}

LoadedEditFile loadGivenEditFile(SystemServices& system, std::string_view given) {
  if (!given.empty()) {
    if (std::optional<OwnedFile> file = openAsGiven(system, given, Access::edit, 'E'))
      return readEditFile(system, std::move(*file));
  }
  return loadEditFile(system, given);
}
