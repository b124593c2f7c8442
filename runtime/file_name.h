// Finding a file by its name, for the edit file and the data file alike: the
// dialogue's rules for a typed name, and a name given on the command line, which
// is first the file of exactly that name. Matching a typed name on a
// case-sensitive file system, and refusing case twins, is the system services'
// part (see NameMatch::ignoringCase and os/posix/name_lookup.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/system.h"

inline constexpr std::string_view kEditExtension = ".ARY";
inline constexpr std::string_view kDataExtension = ".DAT";

// The data file's name, given on the command line, that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";
// The output file's name (-o) that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// How the user named a file.
enum class NameForm {
  // Typed at a prompt: found as normaliseName and namesToTry say.
  typed,
  // Given on the command line: a name that is an existing file exactly as given
  // (a path in lower case, "/dev/stdin", a process substitution's name) is that
  // file; any other is found as a typed name is.
  given,
};

// What a name stands for: the edit file or the data file.
struct FileKind {
  std::string_view defaultExtension;
  Access access;
  // The letter of the run-time error that a failure to open it raises.
  char letter;
  // A typed name that is empty names no file (rather than the default extension
  // alone) and raises the run-time error with a notFound error.
  bool emptyNamesNoFile;
  // A given name of kStandardInputName is standard input.
  bool takesStandardInput;
};

inline constexpr FileKind kEditFile{kEditExtension, Access::edit, 'E', false, false};
inline constexpr FileKind kDataFile{kDataExtension, Access::read, 'F', true, true};

struct NormalisedName {
  std::string name;
  bool typedEmpty;
};

// The name to open for a typed name: letters upper-cased, except one that follows
// a byte of 0x80 or more, and `defaultExtension` appended when the name holds no
// "." anywhere. The typed name ends at its first NUL.
NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension);

// The names to try for a normalised name, in order, each one for when those
// before it are not found: the name itself; then, when its last component holds
// no "." (a "." elsewhere kept the extension off: "./ED", "OLD.V2/ED"), the name
// with `defaultExtension`; or, when its last component ends in a "." (the way to
// say "no extension": "ED."), the name without that dot.
std::vector<std::string> namesToTry(const std::string& name, std::string_view defaultExtension);

// Opens the first of `names` that is found: `open` is called on each in turn for
// as long as it fails with an error of notFound. Returns the result of the last
// call, which has an `error` member.
template <class Open>
auto openFirstFound(const std::vector<std::string>& names, Open open) {
  std::size_t tried = 0;
  auto result = open(names[tried]);
  while (result.error.notFound() && tried + 1 < names.size())
    result = open(names[++tried]);
  return result;
}

// Opens the file of `kind` that `name`, in `form`, names. A file that cannot be
// opened raises the kind's run-time error.
OwnedFile openNamedFile(SystemServices& system, std::string_view name, NameForm form,
                        const FileKind& kind);
