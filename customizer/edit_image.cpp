#include "customizer/edit_image.h"

#include <cassert>
#include <span>

#include "runtime/exit_status.h"

namespace {
constexpr std::string_view kEditExtension = ".ARY";
constexpr std::string_view kDataError = "Data error";
constexpr std::string_view kDataErrorEnd = "end";
constexpr std::string_view kSfKeyReport = "Sf-key:";
constexpr std::string_view kBytesFree = "bytes free";
constexpr std::string_view kWriteError = "write error";
constexpr std::string_view kComplete = "Function complete!!";

[[noreturn]] void writeError(const RunContext& run, int error) {
  run.console.print(kWriteError);
  run.console.newLine();
  endProgram(exitStatusForError(error));
}

void zeroFrom(EditImage& image, const KeyArea& area) {
  for (std::size_t at = area.fill; at < area.end(); ++at)
    image.put(area.place, 0, at - area.start());
}
}  // namespace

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

NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension) {
  std::string name(typed.substr(0, typed.find('\0')));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool afterHighByte = i > 0 && static_cast<unsigned char>(typed[i - 1]) >= 0x80;
    if (name[i] >= 'a' && name[i] <= 'z' && !afterHighByte)
      name[i] = static_cast<char>(name[i] - 'a' + 'A');
  }
  const bool typedEmpty = name.empty();
  if (name.find('.') == std::string::npos) name += defaultExtension;
  return {name, typedEmpty};
}

void loadEditImage(EditImage& image, std::string_view editName, const RunContext& run) {
  image.name = normaliseName(editName, kEditExtension).name;
  const SysResult<FileHandle> file = run.system.open(image.name, Access::read);
  if (!file.ok()) run.trap.raise('E', exitStatusForError(file.error));
  const SysResult<std::size_t> read = run.system.read(file.value, image.bytes);
  if (!read.ok()) {
    run.system.close(file.value);
    run.trap.raise('E', exitStatusForError(read.error));
  }
  run.system.close(file.value);
  image.length = read.value;
  if (image.length != kEditFileLength) dataError(run, static_cast<std::uint16_t>(image.length));
  if (image.word(field::version.offset) != kVersionWord) dataError(run, kWrongVersionCode);
}

void dataError(const RunContext& run, std::uint16_t code) {
  run.console.printHexWord(code);
  run.console.tab();
  run.console.print(kDataError);
  run.console.newLine();
  run.console.print(kDataErrorEnd);
  run.console.newLine();
  endProgram(exit_status::kDataError);
}

void finishAndWriteBack(EditImage& image, const RunContext& run) {
  zeroFrom(image, image.fKeys);
  zeroFrom(image, image.sfKeys);
  run.console.print(kSfKeyReport);
  run.console.printNumber(static_cast<std::int16_t>(image.sfKeys.freeBytes()));
  run.console.print(kBytesFree);
  run.console.newLine();

  const SysResult<FileHandle> file = run.system.open(image.name, Access::write);
  if (!file.ok()) writeError(run, file.error);
  const int error =
      run.system.replaceContents(file.value, std::span(image.bytes).first(image.length));
  run.system.close(file.value);
  if (error != 0) writeError(run, error);
  run.console.print(kComplete);
  run.console.newLine();
  endProgram(exit_status::kSuccess);
}
