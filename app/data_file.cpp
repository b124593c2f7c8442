#include "app/data_file.h"

#include "os/platform.h"
#include "runtime/error_trap.h"
#include "runtime/file_name.h"

OwnedFile openDataFile(SystemServices& system, std::string_view dataName) {
  const NormalisedName name = normaliseName(dataName, kDataExtension);
  // An empty name names no file; it never ends the run with 0.
  if (name.typedEmpty) raiseRuntimeError('F', notFoundError());
  SysResult<OwnedFile> file = openByName(system, name.name, kDataExtension, Access::read);
  if (!file.ok()) raiseRuntimeError('F', std::move(file.error));
  return std::move(file.value);
}
