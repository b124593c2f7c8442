#include "writeback/write_policy.h"

#include <optional>
#include <string>

#include "os/platform.h"
#include "writeback/in_place.h"
#include "writeback/new_file.h"
#include "writeback/whole_writes.h"

namespace {

// What the atomic road came to: done, failed, or the file is to be written in
// place after all, untouched so far.
struct RoadOutcome {
  SystemError error;
  bool inPlace = false;
};

RoadOutcome failed(const SystemError& error) {
  return {error, error.kind() == SystemError::Kind::refused};
}

const RoadOutcome kTakeInPlace{{}, true};

// Exchanges the new file and the edit file's name, so that the file that comes
// out is known. When it is the loaded one, it is removed. When it is not
// (another program put a version of its own in place since the last check),
// that version is exchanged back and the run fails as for a replaced file.
RoadOutcome exchangeIn(SystemServices& system, FileHandle edit, const NewFile& created,
                       const FileIdentity& loaded) {
  const std::string& name = system.editName(edit);
  const SysResult<FileIdentity> out = system.identityAt(edit, created.name);
  if (out.ok() && out.value == loaded) {
    removeIfStill(system, edit, created.name, loaded);
    return {};
  }
  if (!out.ok()) {
    // Another program removed what came out: the name tells whether the change is in.
    const SysResult<FileIdentity> in = system.identityAt(edit, name);
    if (in.ok() && in.value == created.identity) return {};
    return {in.ok() ? systemError(kFileReplacedError) : in.error};
  }
  if (system.exchange(edit, created.name, name).ok())
    removeIfStill(system, edit, created.name, created.identity);
  return {systemError(kFileReplacedError)};
}

// Puts the new file in the place of the edit file's name: by an exchange where
// the system has one, else by a rename after one more check.
RoadOutcome putInPlace(SystemServices& system, FileHandle edit, const NewFile& created,
                       const FileIdentity& loaded) {
  const std::string& name = system.editName(edit);
  const SysResult<> exchanged = system.exchange(edit, created.name, name);
  if (exchanged.ok()) return exchangeIn(system, edit, created, loaded);
  if (exchanged.error.kind() != SystemError::Kind::unsupported) return failed(exchanged.error);
  if (const SysResult<> there = checkStillThere(system, edit, loaded); !there.ok())
    return {there.error};
  return failed(system.rename(edit, created.name, name).error);
}

// The atomic road, from the new file's creation to the folder's flush.
RoadOutcome replaceByNewFile(SystemServices& system, FileHandle edit, const FileIdentity& loaded,
                             std::span<const std::uint8_t> bytes) {
  SysResult<NewFile> created = createBeside(system, edit);
  if (!created.ok()) return failed(created.error);
  NewFile& file = created.value;
  RoadOutcome outcome;
  {
    const SysResult<FileHandle> held = system.lockNewFile(file.file.handle());
    const OwnedFile lock = held.ok() ? OwnedFile(system, held.value) : OwnedFile();
    outcome.error = held.error;
    if (!outcome.error.failed())
      outcome.error = writeWhole(system, file.file.handle(), bytes).error;
    if (!outcome.error.failed()) {
      const SysResult<bool> carried = system.carryMetadata(edit, file.file.handle(), false);
      outcome = carried.ok() && !carried.value ? kTakeInPlace : RoadOutcome{carried.error};
    }
    // The contents and what was carried are on the disk before the new file
    // takes the name, or a crash could leave the name on an empty file.
    if (!outcome.error.failed() && !outcome.inPlace)
      outcome.error = system.flush(file.file.handle()).error;
    file.file = OwnedFile();
    if (!outcome.error.failed() && !outcome.inPlace)
      outcome = putInPlace(system, edit, file, loaded);
    if (!outcome.error.failed() && !outcome.inPlace) system.flushFolder(edit);
  }
  if (outcome.error.failed() || outcome.inPlace)
    removeIfStill(system, edit, file.name, file.identity);
  return outcome;
}

// The write-back through `writer`, the edit file's name opened for writing.
SysResult<> replaceThrough(SystemServices& system, FileHandle edit, FileHandle writer,
                           std::span<const std::uint8_t> bytes) {
  FileIdentity loaded = system.loadedIdentity(edit);
  const SysResult<FileFacts> now = system.facts(writer);
  if (!now.ok()) return {{}, now.error};
  if (now.value.identity != loaded) {
    // An overlay file system copies a lower file up when it is opened for
    // writing, and the loaded handle then refers to the copy too: the same file
    // under a new identity, which the checks from here on expect.
    const SysResult<FileFacts> copy = system.facts(edit);
    if (!copy.ok()) return {{}, copy.error};
    if (copy.value.identity != now.value.identity) return {{}, systemError(kFileReplacedError)};
    loaded = copy.value.identity;
  }
  removeLeftovers(system, edit);
  if (now.value.links == 1) {
    const RoadOutcome atomic = replaceByNewFile(system, edit, loaded, bytes);
    if (!atomic.inPlace) return {{}, atomic.error};
  }
  return writeInPlace(system, edit, writer, loaded, bytes);
}

}  // namespace

SysResult<> replaceContents(SystemServices& system, FileHandle edit,
                            std::span<const std::uint8_t> bytes) {
  if (const SysResult<> there = checkStillThere(system, edit, system.loadedIdentity(edit));
      !there.ok())
    return there;
  const SysResult<FileHandle> writer = system.openForWriting(edit);
  if (!writer.ok()) return {{}, writer.error};
  const OwnedFile owned(system, writer.value);
  return replaceThrough(system, edit, writer.value, bytes);
}
