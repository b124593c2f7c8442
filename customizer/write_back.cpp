#include "customizer/write_back.h"

#include <span>
#include <string_view>

#include "runtime/exit_status.h"

namespace {
constexpr std::string_view kSfKeyReport = "Sf-key:";
constexpr std::string_view kBytesFree = "bytes free";
constexpr std::string_view kWriteError = "write error";
constexpr std::string_view kComplete = "Function complete!!";

int reportWriteError(const RunContext& run, int error) {
  run.console.print(kWriteError);
  run.console.newLine();
  return exitStatusForError(error);
}
}  // namespace

int finishAndWriteBack(EditImage& image, const KeyAreas& keys, const RunContext& run) {
  zeroFreeKeySpace(image, keys);
  run.console.print(kSfKeyReport);
  run.console.printNumber(static_cast<std::int16_t>(keys.sfKeys.freeBytes()));
  run.console.print(kBytesFree);
  run.console.newLine();

  const int error =
      run.system.replaceContents(image.file.handle(), std::span(image.bytes).first(image.length));
  if (error != 0) return reportWriteError(run, error);
  run.console.print(kComplete);
  run.console.newLine();
  return exit_status::kSuccess;
}
