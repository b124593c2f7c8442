#include "customizer/edit_image.h"

#include <cassert>

#include "customizer/data_error.h"
#include "runtime/exit_status.h"
#include "runtime/file_name.h"

void EditImage::put(const Field& place, std::uint8_t value, std::size_t index) {
  assert(index < place.size);
  bytes[place.offset + index] = value;
}

void EditImage::putWord(const Field& place, std::uint16_t value) {
  assert(place.size == 2);
  put(place, static_cast<std::uint8_t>(value & 0xFF), 0);
  put(place, static_cast<std::uint8_t>(value >> 8), 1);
}

std::uint16_t EditImage::word(std::uint16_t offset) const {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

EditImage loadEditImage(std::string_view editName, const RunContext& run) {
  EditImage image;
  const SysResult<FileHandle> file = openFirstFound(
      namesToTry(normaliseName(editName, kEditExtension).name, kEditExtension),
      [&](const std::string& tried) { return run.system.open(tried, Access::edit); });
  if (!file.ok()) run.trap.raise('E', exitStatusForError(file.error));
  image.file = OwnedFile(run.system, file.value);
  const SysResult<std::size_t> read = run.system.read(file.value, image.bytes);
  if (!read.ok()) run.trap.raise('E', exitStatusForError(read.error));
  image.length = read.value;
  if (image.length != kEditFileLength)
    dataError(run.console, static_cast<std::uint16_t>(image.length));
  if (image.word(field::version.offset) != kVersionWord) dataError(run.console, kWrongVersionCode);
  return image;
}
