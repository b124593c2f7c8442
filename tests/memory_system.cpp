/*
 * Plays the operating system for tests. Files are kept by name, each open handle refers to its
 * file by that name, and an identity number tells a file from another that later takes the same
 * name. The calls that can be made to fail ask `nextFileCall` for a planned error before they
 * change any file, so a planned failure leaves the files as they were. Renames and removals also
 * update the open handles, which keeps these on the file they were opened for.
 */
#include "tests/memory_system.h"

#include <algorithm>
#include <cerrno>

#include "os/platform.h"

namespace {

SysResult<> outcomeOf(int error) {
  if (error != 0) return {{}, systemError(error)};
  return {};
}

}  // namespace

// Counts a call and gives the error planned for it, or 0 to let it through. The hook runs first,
// so a test can change the files just before the call looks at them.
int MemorySystem::nextFileCall(FileOp op, const std::string& name) {
  if (beforeFileCall) beforeFileCall(op, name);
  // A failure planned by call number wins, and returns before the counters of the named plans
  // move.
  if (const auto planned = numberedFailures_.find(++fileCalls_); planned != numberedFailures_.end())
    return planned->second;
  // A plan for this very name is asked before the plan for any name; if it fails the call, the
  // other plan does not count it.
  for (const std::string& planName : {name, std::string(kAnyName)}) {
    const auto planned = namedFailures_.find({op, planName});
    if (planned == namedFailures_.end()) continue;
    PlannedFailure& failure = planned->second;
    // With `after` 1 and `times` 2, the first call passes, the second and third fail and the
    // fourth passes. A negative `times` keeps failing for good.
    const int made = failure.seen++;
    if (made >= failure.after && (failure.times < 0 || made < failure.after + failure.times))
      return failure.error;
  }
  return 0;
}

// A name without a recorded number, such as a file that a test puts straight into `files`, answers
// 0.
int MemorySystem::identity(const std::string& name) const {
  const auto known = identities_.find(name);
  return known == identities_.end() ? 0 : known->second;
}

// The number is new even when the name was in use before, which shows that another file now stands
// there.
void MemorySystem::putNewFile(const std::string& name, Bytes contents) {
  files[name] = std::move(contents);
  identities_[name] = nextIdentity_++;
}

// Numbers only go up, so a closed handle's number is not given out again and a late `read` through
// it reports EBADF.
FileHandle MemorySystem::newHandle(OpenFile file) {
  handles_[nextHandle_] = std::move(file);
  return nextHandle_++;
}

// Contents and identity move together, and a file already at `to` is lost. Callers check first
// that `from` exists, since looking it up here would create it empty.
void MemorySystem::moveName(const std::string& from, const std::string& to) {
  files[to] = std::move(files[from]);
  files.erase(from);
  identities_[to] = identity(from);
  identities_.erase(from);
  // Handles follow their file; the edit file's keeps the name it was opened by.
  for (auto& [number, open] : handles_) {
    if (open.access == Access::edit) continue;
    // Handles on the overwritten file lose their name before those on the moved file take it. The
    // other way round, the moved file's handles would be cleared too.
    if (open.name == to) open.name.clear();
    if (open.name == from) open.name = to;
  }
}

void MemorySystem::putConsole(std::uint8_t byte) {
  console += static_cast<char>(byte);
  writerOutput += static_cast<char>(byte);
}

// `console` shows the answer echoed with its CR, while `writerOutput` gets the CR alone, even when
// no typed line is left and the result is empty.
std::optional<TypedLine> MemorySystem::readLine(std::string_view previous, std::size_t maxChars) {
  templates.emplace_back(previous);
  writerOutput += '\r';
  if (typedLines.empty()) return std::nullopt;
  // With `maxChars` 3, "abcd" gives "abc" and true for the cut, and "abc" gives false.
  const TypedLine line{typedLines.front().substr(0, maxChars),
                       typedLines.front().size() > maxChars};
  typedLines.pop_front();
  console += line.text + '\r';
  return line;
}

SysResult<FileHandle> MemorySystem::open(const std::string& name, Access access, NameMatch) {
  // Noted before anything can fail, so `opened` lists the attempts, not just the successes.
  opened.push_back(name);
  const FileOp op = access == Access::read ? FileOp::openForReading : FileOp::openForEditing;
  if (const int error = nextFileCall(op, name)) return {-1, systemError(error)};
  if (!files.contains(name)) return {-1, systemError(ENOENT)};
  return {newHandle(OpenFile{name, access, identity(name), 0, {}}), {}};
}

std::string MemorySystem::openedName(FileHandle file) {
  const std::string& name = handle(file).name;
  return name == kStandardInput ? std::string() : name;
}

SysResult<FileHandle> MemorySystem::openFolderFor(const std::string& name) {
  if (const int error = nextFileCall(FileOp::openFolder, name)) return {-1, systemError(error)};
  // The handle stands for a folder by the edit file's name. As an Access::edit handle it keeps
  // that name through renames and removals.
  return {newHandle(OpenFile{name, Access::edit, 0, 0, {}}), {}};
}

SysResult<std::size_t> MemorySystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
  const auto found = handles_.find(file);
  if (found == handles_.end()) return {0, systemError(EBADF)};
  OpenFile& open = found->second;
  if (const int error = nextFileCall(FileOp::read, open.name)) return {0, systemError(error)};
  const Bytes& contents = files[open.name];
  // The file may have shrunk since the last read: at position 10 in a file now 4 bytes long, the
  // start becomes 4 and the count 0, which reads as the end. `readLimit` forces short reads.
  const std::size_t start = std::min(open.position, contents.size());
  const std::size_t count = std::min({buffer.size(), contents.size() - start, readLimit});
  std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  // Edit handles gather what was read through them, for `loadedBytes` to give back whatever
  // happens to the file later.
  if (open.access == Access::edit)
    open.loaded.insert(open.loaded.end(), buffer.begin(), buffer.begin() + count);
  open.position = start + count;
  return {count, {}};
}

std::string MemorySystem::editName(FileHandle edit) {
  return handle(edit).name;
}

std::string MemorySystem::loadedBytes(FileHandle edit) {
  const Bytes& loaded = handle(edit).loaded;
  return {loaded.begin(), loaded.end()};
}

// The number noted at opening, not the one the name has now; comparing it with `identityAt` shows
// whether another file has taken the name.
FileIdentity MemorySystem::loadedIdentity(FileHandle edit) {
  return {0, static_cast<std::uint64_t>(handle(edit).identity)};
}

SysResult<FileFacts> MemorySystem::facts(FileHandle file) {
  const OpenFile& open = handle(file);
  if (const int error = nextFileCall(FileOp::lookAt, open.name)) return {{}, systemError(error)};
  return {{{0, static_cast<std::uint64_t>(open.identity)}, 1}, {}};
}

SysResult<FileIdentity> MemorySystem::identityAt(FileHandle, const std::string& name) {
  if (const int error = nextFileCall(FileOp::lookAt, name)) return {{}, systemError(error)};
  if (!files.contains(name)) return {{}, systemError(ENOENT)};
  return {{0, static_cast<std::uint64_t>(identity(name))}, {}};
}

SysResult<FileHandle> MemorySystem::openForWriting(FileHandle edit) {
  const std::string name = handle(edit).name;
  if (const int error = nextFileCall(FileOp::openForWriting, name)) return {-1, systemError(error)};
  if (!files.contains(name)) return {-1, systemError(ENOENT)};
  // Access::read although it is for writing: only Access::edit handles gather bytes and keep their
  // name when the file moves, and this one must follow its file.
  return {newHandle(OpenFile{name, Access::read, identity(name), 0, {}}), {}};
}

SysResult<FileHandle> MemorySystem::create(FileHandle, const std::string& name) {
  if (const int error = nextFileCall(FileOp::create, name)) return {-1, systemError(error)};
  if (files.contains(name)) return {-1, systemError(EEXIST).as(SystemError::Kind::exists)};
  putNewFile(name, {});
  return {newHandle(OpenFile{name, Access::read, identity(name), 0, {}}), {}};
}

SysResult<std::size_t> MemorySystem::writeAt(FileHandle file, std::uint64_t offset,
                                             std::span<const std::uint8_t> bytes) {
  const OpenFile& open = handle(file);
  if (const int error = nextFileCall(FileOp::write, open.name)) return {0, systemError(error)};
  const std::size_t count = std::min(bytes.size(), writeLimit);
  // A removed file takes the bytes, but no name shows them.
  if (open.name.empty()) return {count, {}};
  Bytes& contents = files[open.name];
  // Grows the file but never shrinks it, and fills a gap with zeros: 2 bytes written at offset 6
  // of a 4-byte file make it 8 long, with zeros at 4 and 5.
  contents.resize(std::max<std::size_t>(contents.size(), offset + count));
  std::copy_n(bytes.begin(), count, contents.begin() + static_cast<std::ptrdiff_t>(offset));
  return {count, {}};
}

SysResult<> MemorySystem::flush(FileHandle file) {
  return outcomeOf(nextFileCall(FileOp::flush, handle(file).name));
}

SysResult<bool> MemorySystem::carryMetadata(FileHandle from, FileHandle to, bool) {
  if (const int error = nextFileCall(FileOp::carryMetadata, handle(to).name))
    return {false, systemError(error)};
  // A name listed in `writtenInPlace` gives false without an error, so callers have to tell that
  // answer from a failure.
  return {!writtenInPlace.contains(handle(from).name), {}};
}

SysResult<> MemorySystem::carryMode(FileHandle, FileHandle to) {
  // Counted as the same operation as `carryMetadata`, so a plan for that one hits this call too.
  return outcomeOf(nextFileCall(FileOp::carryMetadata, handle(to).name));
}

SysResult<> MemorySystem::renameToFree(FileHandle edit, const std::string& from,
                                       const std::string& to) {
  if (const int error = nextFileCall(FileOp::rename, to)) return outcomeOf(error);
  if (files.contains(to)) return {{}, systemError(EEXIST).as(SystemError::Kind::exists)};
  // Goes through `rename`, which counts a second rename call to `to`. A plan that lets one such
  // call pass therefore fails here, after the check for a free name.
  return rename(edit, from, to);
}

SysResult<> MemorySystem::rename(FileHandle, const std::string& from, const std::string& to) {
  if (const int error = nextFileCall(FileOp::rename, to)) return outcomeOf(error);
  if (!files.contains(from)) return outcomeOf(ENOENT);
  moveName(from, to);
  return {};
}

SysResult<> MemorySystem::exchange(FileHandle, const std::string& first,
                                   const std::string& second) {
  if (const int error = nextFileCall(FileOp::exchange, second)) return outcomeOf(error);
  if (!exchangesNames) return {{}, systemError(ENOSYS).as(SystemError::Kind::unsupported)};
  if (!files.contains(first) || !files.contains(second)) return outcomeOf(ENOENT);
  // The detour through a third name keeps the handles of both files: moving one straight onto the
  // other would overwrite it and clear its handles' names.
  const std::string aside = first + "\n";
  moveName(first, aside);
  moveName(second, first);
  moveName(aside, second);
  return {};
}

SysResult<> MemorySystem::link(FileHandle, const std::string& existing,
                               const std::string& newName) {
  if (const int error = nextFileCall(FileOp::link, newName)) return outcomeOf(error);
  if (!linksFiles) return {{}, systemError(EPERM).as(SystemError::Kind::unsupported)};
  if (!files.contains(existing)) return outcomeOf(ENOENT);
  if (files.contains(newName)) return {{}, systemError(EEXIST).as(SystemError::Kind::exists)};
  // The contents are copied and only the identity is shared, so the two names count as one file,
  // but a later write through one does not show under the other.
  files[newName] = files[existing];
  identities_[newName] = identity(existing);
  return {};
}

SysResult<> MemorySystem::remove(FileHandle, const std::string& name) {
  if (const int error = nextFileCall(FileOp::remove, name)) return outcomeOf(error);
  if (!files.contains(name)) return outcomeOf(ENOENT);
  files.erase(name);
  identities_.erase(name);
  // Handles on the removed file stay open without a name, and `writeAt` then accepts bytes without
  // storing them. Edit handles keep the name they were opened by.
  for (auto& [number, open] : handles_) {
    if (open.access != Access::edit && open.name == name) open.name.clear();
  }
  return {};
}

// All files count as being in one folder; the handle only supplies the name by which a failure is
// planned.
SysResult<std::vector<std::string>> MemorySystem::listFolder(FileHandle edit) {
  if (const int error = nextFileCall(FileOp::listFolder, handle(edit).name))
    return {{}, systemError(error)};
  std::vector<std::string> names;
  for (const auto& [name, contents] : files)
    names.push_back(name);
  return {names, {}};
}

SysResult<FileHandle> MemorySystem::lockNewFile(FileHandle file) {
  // A copy, so that the first handle stays open and each has its own position. No file call is
  // counted here, so no failure can be planned for it.
  OpenFile copy = handle(file);
  return {newHandle(std::move(copy)), {}};
}

SysResult<FileHandle> MemorySystem::openStandardInput() {
  // Standard input is an entry of `files` under a name of its own. Without that entry the result
  // is ENOENT.
  return open(std::string(kStandardInput), Access::read, NameMatch::exact);
}

void MemorySystem::close(FileHandle file) {
  const auto found = handles_.find(file);
  // Counted so that hooks and numbered plans see it, but a planned error is dropped, since closing
  // reports nothing. An unknown handle counts with an empty name.
  nextFileCall(FileOp::close, found == handles_.end() ? "" : found->second.name);
  handles_.erase(file);
}

std::optional<std::uint64_t> MemorySystem::mappableSize(FileHandle file) {
  const auto handle = handles_.find(file);
  // A limit on reads rules mapping out, as a mapped file would get round the short reads that the
  // test asks for.
  if (!mapsFiles || readLimit != SIZE_MAX || handle == handles_.end() ||
      handle->second.name == kStandardInput)
    return std::nullopt;
  return files[handle->second.name].size();
}

SysResult<MappedWindow> MemorySystem::mapWindow(FileHandle file, std::uint64_t offset,
                                                std::size_t size) {
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return {{}, systemError(EBADF)};
  if (const int error = nextFileCall(FileOp::map, handle->second.name))
    return {{}, systemError(error)};
  const Bytes& contents = files[handle->second.name];
  auto window = std::make_unique<std::uint8_t[]>(size);
  // A snapshot of the file, with zeros past its end: a 10-byte file mapped at 8 for 4 bytes gives
  // its last two bytes and two zeros.
  for (std::size_t i = 0; i < size; ++i)
    window[i] = offset + i < contents.size() ? contents[offset + i] : 0;
  // The buffer's address doubles as the key in `windows_`, which owns the buffer until
  // `unmapWindow`. It is taken before the move, which empties the local pointer.
  const MappedWindow mapped{window.get(), size, reinterpret_cast<std::uintptr_t>(window.get())};
  windows_[mapped.mapping] = std::move(window);
  ++windowsMapped;
  return {mapped, {}};
}

// Frees the buffer, so the window's bytes must not be used afterwards. A window that is not known
// is passed over.
void MemorySystem::unmapWindow(const MappedWindow& window) {
  windows_.erase(window.mapping);
}
