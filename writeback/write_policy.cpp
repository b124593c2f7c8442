#include "writeback/write_policy.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "os/platform.h"
#include "writeback/backup.h"
#include "writeback/in_place.h"
#include "writeback/new_file.h"
#include "writeback/whole_writes.h"

namespace {

// What the atomic road came to: done, failed, or the file is to be written in
// place after all, untouched so far.
struct RoadOutcome {
  SystemError error;
  bool inPlace = false;
  WriteBackNote note = std::nullopt;
  bool backupFailed = false;
};

// The backup that a write-back keeps, if any: its name, and whether it is made.
struct Backup {
  std::optional<BackupName> name;
  bool made = false;
};

RoadOutcome backupFailure(const SystemError& error) {
  return {error, false, std::nullopt, true};
}

// Keeps the copy of the loaded bytes where a backup is asked for and not made yet.
SysResult<> keepCopyOnce(SystemServices& system, FileHandle edit, Backup& backup) {
  if (!backup.name || backup.made) return {};
  const SysResult<> kept = keepBackupCopy(system, edit, *backup.name);
  backup.made = kept.ok();
  return kept;
}

RoadOutcome failed(const SystemError& error) {
  return {error, error.kind() == SystemError::Kind::refused};
}

const RoadOutcome kTakeInPlace{{}, true};

// The text of a write-back that another program's file came in the way of,
// kept where it is said.
constexpr const char* kOtherFileKept = "{}; the other program's file is kept as {}";
// The note of a write-back that succeeded all the same.
constexpr const char* kOtherFileKeptBeside =
    "another program put a file of its own in the way of the write-back; it is kept as {}";

WriteBackNote noteOf(const std::optional<std::string>& kept) {
  if (!kept) return std::nullopt;
  return fmt::format(kOtherFileKeptBeside, *kept);
}

// `outcome`, saying where a file of another program's that the run met under a
// temporary name of its own is kept: in its failure's text, or in its note.
RoadOutcome sayingKept(RoadOutcome outcome, const std::optional<std::string>& kept) {
  if (kept && outcome.error.failed())
    outcome.error = outcome.error.toldAs(fmt::format(kOtherFileKept, outcome.error.text(), *kept));
  else if (kept)
    outcome.note = noteOf(kept);
  return outcome;
}

// The notes of a write-back whose old file could not take the backup's name, nor
// the edit file's back: the change stays in, and the old contents lie beside it
// or, where another program took them away meanwhile, nowhere.
constexpr const char* kOldFileKeptBeside =
    "the old contents could not be kept as {} ({}), and are kept as {}";
constexpr const char* kNoBackupKept = "the old contents could not be kept as {} ({})";

// The old file, under the temporary name `name`, kept beside the change where it
// could not take the backup's name `backupName`, which failed with `error`.
WriteBackNote oldFileKept(SystemServices& system, FileHandle edit, const std::string& name,
                          const NewFile& created, const std::string& backupName,
                          const SystemError& error) {
  const std::optional<std::string> kept = clearTemporary(system, edit, name, created.identity);
  if (!kept) return fmt::format(kNoBackupKept, backupName, error.text());
  return fmt::format(kOldFileKeptBeside, backupName, error.text(), *kept);
}

// The failure of a write-back whose name came to hold another program's file;
// `kept` is where a file of that program's that the run met is kept, which the
// failure's text and its note both say.
RoadOutcome replacedBy(const std::optional<std::string>& kept) {
  const SystemError replaced = systemError(kFileReplacedError);
  if (!kept) return {replaced};
  return {replaced.toldAs(fmt::format(kOtherFileKept, replaced.text(), *kept)), false,
          noteOf(kept)};
}

// After the exchange, the loaded file, out under the new file's temporary name,
// becomes the backup, keeping its inode and all that it carries. Where it cannot
// take the backup's name the exchange is undone, as nothing is written without
// its backup; where that fails too, the change stays in and the loaded file is
// kept beside it.
RoadOutcome keepLoadedAsBackup(SystemServices& system, FileHandle edit, const NewFile& created,
                               const FileIdentity& loaded, Backup& backup) {
  const SysResult<> renamed = placeBackup(system, edit, created.name, loaded, *backup.name);
  backup.made = renamed.ok();
  if (backup.made) return {};
  if (!system.exchange(edit, created.name, system.editName(edit)).ok())
    return {{},
            false,
            oldFileKept(system, edit, created.name, created, backup.name->name, renamed.error)};
  clearTemporary(system, edit, created.name, created.identity);
  return backupFailure(renamed.error);
}

// After the new file and the edit file's name were exchanged: what the name and
// the new file's temporary name hold tells what happened meanwhile. The run has
// succeeded when the name holds the new file and the loaded one came out, which
// is then removed. When another program's version came out (it put it in place
// since the last check), that version is exchanged back. When the name holds
// neither (another program renamed a file over it, or over the temporary name,
// since the exchange), it is left as it is. A file of another program's met
// under the temporary name, and the loaded file where the run fails, are kept;
// the loaded file that came out is the backup where one is asked for.
RoadOutcome settleExchange(SystemServices& system, FileHandle edit, const NewFile& created,
                           const FileIdentity& loaded, Backup& backup) {
  const std::string name = system.editName(edit);
  const SysResult<FileIdentity> in = system.identityAt(edit, name);
  const SysResult<FileIdentity> out = system.identityAt(edit, created.name);
  // A name that cannot be looked at holds what the exchange put there.
  const bool changeIn = in.ok() ? in.value == created.identity : !in.error.notFound();
  if (changeIn && !out.ok()) return {};
  if (changeIn && out.value == loaded && backup.name)
    return keepLoadedAsBackup(system, edit, created, loaded, backup);
  if (changeIn && out.value == loaded)
    return {{}, false, noteOf(clearTemporarySeen(system, edit, created.name, loaded, out.value))};
  // The exchange back could not be made: the change stays in, and the version
  // that came out is kept.
  if (changeIn && !system.exchange(edit, created.name, name).ok())
    return {{}, false, noteOf(clearTemporary(system, edit, created.name, created.identity))};
  const std::optional<std::string> kept =
      clearTemporary(system, edit, created.name, created.identity);
  if (!in.ok()) return {in.error};
  return replacedBy(kept);
}

// Without an exchange, the loaded file keeps its inode as the backup by a second
// name given to it before the new file takes its name: a temporary one, so that
// a killed run's is removed by the next, which must hold the loaded file. Where
// the folder has no links, the backup is a copy. Sets `link` to the second name.
RoadOutcome linkOrCopyBackup(SystemServices& system, FileHandle edit, const FileIdentity& loaded,
                             Backup& backup, std::optional<std::string>& link) {
  if (!backup.name || backup.made) return {};
  const SysResult<std::string> linked = linkBeside(system, edit);
  if (linked.error.kind() == SystemError::Kind::unsupported) {
    const SysResult<> kept = keepCopyOnce(system, edit, backup);
    return kept.ok() ? RoadOutcome{} : backupFailure(kept.error);
  }
  if (!linked.ok()) return backupFailure(linked.error);
  const SysResult<FileIdentity> held = system.identityAt(edit, linked.value);
  if (held.ok() && held.value == loaded) {
    link = linked.value;
    return {};
  }
  if (!held.ok()) {
    clearTemporary(system, edit, linked.value, loaded);
    return backupFailure(held.error);
  }
  // Another program's file took the name meanwhile; the second name may be the
  // only one it has by now, so it is kept.
  return replacedBy(clearTemporarySeen(system, edit, linked.value, loaded, held.value));
}

// Once the new file holds the name, the loaded file's second name becomes the
// backup's. Where it cannot, the loaded file is put back in the name, as nothing
// is written without its backup; where that fails too, the change stays in and
// the loaded file is kept beside it.
RoadOutcome keepLinkAsBackup(SystemServices& system, FileHandle edit, const std::string& link,
                             const FileIdentity& loaded, NewFile& created, Backup& backup) {
  const SysResult<> renamed = placeBackup(system, edit, link, loaded, *backup.name);
  backup.made = renamed.ok();
  if (backup.made) return {};
  // Windows renames over no file that a handle holds; the new file is to go.
  created.file = OwnedFile();
  if (!system.rename(edit, link, system.editName(edit)).ok())
    return {{}, false, oldFileKept(system, edit, link, created, backup.name->name, renamed.error)};
  return backupFailure(renamed.error);
}

// Puts the new file in the place of the edit file's name: by an exchange where
// the system has one, else by a rename after one more check; then the name must
// hold the new file.
RoadOutcome putInPlace(SystemServices& system, FileHandle edit, NewFile& created,
                       const FileIdentity& loaded, OwnedFile& writer, Backup& backup) {
  const std::string name = system.editName(edit);
  const SysResult<> exchanged = system.exchange(edit, created.name, name);
  if (exchanged.ok()) return settleExchange(system, edit, created, loaded, backup);
  if (exchanged.error.kind() != SystemError::Kind::unsupported) return failed(exchanged.error);
  std::optional<std::string> link;
  if (const RoadOutcome kept = linkOrCopyBackup(system, edit, loaded, backup, link);
      kept.error.failed())
    return kept;
  // Whatever fails before the new file takes the name, the second name goes.
  const auto failedWithLink = [&](const RoadOutcome& outcome) {
    if (!link) return outcome;
    return sayingKept(outcome, clearTemporary(system, edit, *link, loaded));
  };
  if (const SysResult<> there = checkStillThere(system, edit, loaded); !there.ok())
    return failedWithLink({there.error});
  // Nor may the rename put another program's file in the loaded one's place.
  const SysResult<FileIdentity> own = system.identityAt(edit, created.name);
  if (!own.ok()) return failedWithLink({own.error});
  if (own.value != created.identity)
    return failedWithLink(
        replacedBy(clearTemporarySeen(system, edit, created.name, created.identity, own.value)));
  // Held open until the checks are made, the loaded file's identity cannot pass
  // to a file made meanwhile; let go now, as Windows renames over no open file
  // (it renames an open one that shares deleting).
  writer = OwnedFile();
  if (const SysResult<> renamed = system.rename(edit, created.name, name); !renamed.ok())
    return failedWithLink(failed(renamed.error));
  if (link) {
    if (const RoadOutcome kept = keepLinkAsBackup(system, edit, *link, loaded, created, backup);
        kept.error.failed() || kept.note)
      return kept;
  }
  // Another program's rename over the name since is its own to make.
  const SysResult<FileIdentity> in = system.identityAt(edit, name);
  if (in.ok() && in.value != created.identity) return replacedBy(std::nullopt);
  return {};
}

// The atomic road, from the new file's creation to the folder's flush.
RoadOutcome replaceByNewFile(SystemServices& system, FileHandle edit, const FileIdentity& loaded,
                             OwnedFile& writer, std::span<const std::uint8_t> bytes,
                             Backup& backup) {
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
    // The new file stays open until the run is done with it, so that no file
    // made meanwhile can take its identity.
    if (!outcome.error.failed() && !outcome.inPlace)
      outcome = putInPlace(system, edit, file, loaded, writer, backup);
    if (!outcome.error.failed() && !outcome.inPlace) system.flushFolder(edit);
  }
  if (!outcome.error.failed() && !outcome.inPlace) return outcome;
  // Another program may have put a file of its own under the new file's name
  // since the road last looked at it.
  return sayingKept(outcome, clearTemporary(system, edit, file.name, file.identity));
}

// The edit file's name opened for writing: the handle, and the identity of
// the file it opened, which must be the loaded file's.
struct Writer {
  OwnedFile file;
  FileFacts facts;
};

// Opens the edit file's name for writing (which a file the run may not write
// refuses), and checks that it opened the loaded file. An overlay file system
// copies a lower file up when it is opened for writing, and the loaded handle
// then refers to the copy too: the same file under a new identity, which
// `loaded` takes for the checks from here on.
SysResult<Writer> openWriter(SystemServices& system, FileHandle edit, FileIdentity& loaded) {
  const SysResult<FileHandle> opened = system.openForWriting(edit);
  if (!opened.ok()) return {{}, opened.error};
  Writer writer{OwnedFile(system, opened.value), {}};
  const SysResult<FileFacts> now = system.facts(opened.value);
  if (!now.ok()) return {{}, now.error};
  writer.facts = now.value;
  if (now.value.identity != loaded) {
    // A loaded handle that cannot be looked at (one given up already) has no copy.
    const SysResult<FileFacts> copy = system.facts(edit);
    if (!copy.ok() || copy.value.identity != now.value.identity)
      return {{}, systemError(kFileReplacedError)};
    loaded = copy.value.identity;
  }
  return {std::move(writer), {}};
}

}  // namespace

WriteBackOutcome replaceContents(SystemServices& system, FileHandle edit,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<BackupNaming>& backupNaming) {
  FileIdentity loaded = system.loadedIdentity(edit);
  if (const SysResult<> there = checkStillThere(system, edit, loaded); !there.ok())
    return {{}, there.error};
  // Before the file's links are counted: a killed run's second name of it is no
  // link of the user's.
  removeLeftovers(system, edit);
  SysResult<Writer> writer = openWriter(system, edit, loaded);
  if (!writer.ok()) return {{}, writer.error};
  Backup backup;
  if (backupNaming) backup.name = backupNameOf(system, edit, *backupNaming);
  const auto outcome = [&backup](WriteBackNote note, const SystemError& error, bool backupFailed) {
    return WriteBackOutcome{std::move(note), error, backupFailed,
                            backup.name ? backup.name->name : std::string()};
  };
  // What the atomic road met, where it gave way to the in-place one.
  WriteBackNote note;
  if (writer.value.facts.links == 1) {
    const RoadOutcome atomic =
        replaceByNewFile(system, edit, loaded, writer.value.file, bytes, backup);
    if (!atomic.inPlace) return outcome(atomic.note, atomic.error, atomic.backupFailed);
    if (!writer.value.file.isOpen()) writer = openWriter(system, edit, loaded);
    if (!writer.ok()) return outcome({}, writer.error, false);
    note = atomic.note;
  }
  if (const SysResult<> kept = keepCopyOnce(system, edit, backup); !kept.ok())
    return outcome({}, kept.error, true);
  return outcome(note, writeInPlace(system, edit, writer.value.file.handle(), loaded, bytes).error,
                 false);
}
