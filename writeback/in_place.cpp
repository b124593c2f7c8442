#include "writeback/in_place.h"

#include <fmt/format.h>

#include <string>

#include "os/platform.h"
#include "writeback/whole_writes.h"

namespace {

// The text of a write in place that failed and could not be undone.
constexpr const char* kRestoreFailed =
    "{}; the old contents could not all be written back ({}), so the file may hold part of the "
    "old and part of the new";

}  // namespace

SysResult<> checkStillThere(SystemServices& system, FileHandle edit, const FileIdentity& loaded) {
  const SysResult<FileIdentity> now = system.identityAt(edit, system.editName(edit));
  if (!now.ok()) return {{}, now.error};
  if (now.value != loaded) return {{}, systemError(kFileReplacedError)};
  return {};
}

SysResult<> writeInPlace(SystemServices& system, FileHandle edit, FileHandle writer,
                         const FileIdentity& loaded, std::span<const std::uint8_t> bytes) {
  if (const SysResult<> there = checkStillThere(system, edit, loaded); !there.ok()) return there;
  const WholeWrite written = writeWholeAndFlush(system, writer, bytes);
  // A file renamed over the name meanwhile would get nothing while the loaded
  // one, still reachable by another name, got the change.
  SystemError error = written.error;
  if (!error.failed()) error = checkStillThere(system, edit, loaded).error;
  if (!error.failed()) return {};
  if (written.stored > 0) {
    const std::string old = system.loadedBytes(edit);
    const WholeWrite restored = writeWholeAndFlush(
        system, writer, bytesOf(std::string_view(old).substr(0, written.stored)));
    if (!restored.ok())
      error = error.as(SystemError::Kind::restoreFailed)
                  .toldAs(fmt::format(kRestoreFailed, error.text(), restored.error.text()));
  }
  return {{}, error};
}
