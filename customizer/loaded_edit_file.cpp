#include "customizer/loaded_edit_file.h"

#include <algorithm>

#include "customizer/data_error.h"
#include "runtime/error_trap.h"

LoadedEditFile loadEditFile(SystemServices& system, std::string_view editName, NameForm form) {
  LoadedEditFile edit{openNamedFile(system, editName, form, kEditFile), {}};
  std::array<std::uint8_t, kImageBufferSize> buffer{};
  SysResult<std::size_t> read = system.read(edit.file.handle(), buffer);
  if (!read.ok()) raiseRuntimeError('E', std::move(read.error));
  if (read.value != kEditFileLength) throw DataError{static_cast<std::uint16_t>(read.value)};
  std::copy_n(buffer.begin(), kEditFileLength, edit.image.bytes.begin());
  if (edit.image.word(field::version.offset) != kVersionWord) throw DataError{kWrongVersionCode};
  return edit;
}
