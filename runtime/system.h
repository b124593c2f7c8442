// SystemServices: the only door to the operating system. Everything the program
// needs from outside (the keyboard, the console, the edit and data files) passes
// through this interface, so that a whole run can be driven in memory by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using FileHandle = int;

enum class Access { read, write };

// The outcome of a system call: a value, or a non-zero error number of the system.
template <class T>
struct SysResult {
  T value{};
  int error = 0;
  bool ok() const { return error == 0; }
};

// A typed line as the line input delivers it.
struct TypedLine {
  std::string text;
  // More characters came than the line may hold; `text` has only the first ones.
  bool tooLong = false;
};

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Reads one typed line of at most maxChars characters, offering `previous` as
  // the editing template. Echoes the typed characters and then a CR, with no LF,
  // to the console. A longer line, where the input can bring one, is marked as too
  // long. Returns nothing when the input has ended.
  virtual std::optional<TypedLine> readLine(std::string_view previous, std::size_t maxChars) = 0;

  // Shows one byte at the console's cursor.
  virtual void putConsole(std::uint8_t byte) = 0;
  // True when the console is a terminal, not a pipe or a file.
  virtual bool consoleIsTerminal() = 0;

  // Opens an existing file by name. For writing, the file is neither created nor
  // truncated.
  virtual SysResult<FileHandle> open(const std::string& name, Access access) = 0;

  // Reads up to buffer.size() bytes from the current position: as many as the file
  // still holds, so that 0 means its end.
  virtual SysResult<std::size_t> read(FileHandle file, std::span<std::uint8_t> buffer) = 0;

  // Replaces the whole contents of a file opened for writing with `bytes`. At every
  // moment, after a failure or a crash too, the file holds either its old or its
  // new contents. Returns 0, or the error number when not every byte was stored.
  virtual int replaceContents(FileHandle file, std::span<const std::uint8_t> bytes) = 0;

  // Closes a file; the outcome is of no interest to the program.
  virtual void close(FileHandle file) = 0;
};
