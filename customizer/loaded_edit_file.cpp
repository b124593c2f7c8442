/*
 * Fills an EditImage from a named file or from standard input and lets it through only when its
 * length and version word are right. Both ways read into a larger buffer type and end in
 * checkedImage, so they apply the same tests.
 */
#include "customizer/loaded_edit_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "customizer/data_error.h"
#include "runtime/error_trap.h"

namespace {

using ImageBuffer = std::array<std::uint8_t, kImageBufferSize>;

// The image of the `length` bytes read into `buffer`, if they are an edit file's.
EditImage checkedImage(const ImageBuffer& buffer, std::size_t length) {
  // The length read becomes the error's code. This test comes first, so the copy and the version
  // word use only bytes that were really read.
  if (length != kEditFileLength) throw DataError{static_cast<std::uint16_t>(length)};
  EditImage image;
  std::copy_n(buffer.begin(), kEditFileLength, image.bytes.begin());
  if (image.word(field::version.offset) != kVersionWord) throw DataError{kWrongVersionCode};
  return image;
}

}  // namespace

LoadedEditFile loadEditFile(SystemServices& system, std::string_view editName, NameForm form) {
  OwnedFile file = openNamedFile(system, editName, form, kEditFile);
  ImageBuffer buffer{};
  SysResult<std::size_t> read = system.read(file.handle(), buffer);
  if (!read.ok()) raiseRuntimeError(kEditFile.letter, std::move(read.error));
  EditImage image = checkedImage(buffer, read.value);
  return {std::move(file), image};
}

EditImage readEditImageFromStandardInput(SystemServices& system) {
  SysResult<FileHandle> input = system.openStandardInput();
  if (!input.ok()) raiseRuntimeError(kEditFile.letter, std::move(input.error));
  const OwnedFile file(system, input.value);
  ImageBuffer buffer{};
  std::size_t length = 0;
  while (length < buffer.size()) {
    SysResult<std::size_t> read = system.read(file.handle(), std::span(buffer).subspan(length));
    if (!read.ok()) raiseRuntimeError(kEditFile.letter, std::move(read.error));
    // A short piece only moves the start of the next read; zero bytes mean the end of the input. A
    // full buffer ends the loop too.
    if (read.value == 0) break;
    length += read.value;
  }
  return checkedImage(buffer, length);
}
