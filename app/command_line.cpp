#include "app/command_line.h"

#include "runtime/exit_status.h"

namespace {

constexpr const char* kUsage = "usage: customizer [--help | --version]\n";

constexpr const char* kHelp =
    "Customises an installed copy of the Brimla-Editor series text editor.\n"
    "\n"
    "With no argument the program asks for the editor's edit file (\"Edit name: \",\n"
    "default extension .ARY) and for a data file of setting lines (\"Data file: \",\n"
    "default extension .DAT). It checks every line, and only when all of them are\n"
    "sound does it rewrite the settings' places in the edit file, nothing else.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "The data file's keywords: tab, insert, indent, blink, color, bcolor, ccolor,\n"
    "fcolor, wwrap, fkname, f1 to f10, sf1 to sf10. See customizer(1).\n";

}  // namespace

std::optional<int> handleArguments(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  if (args.empty()) return std::nullopt;
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage << "\n" << kHelp;
    return exit_status::kSuccess;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "customizer " << CUSTOMIZER_VERSION << "\n";
    return exit_status::kSuccess;
  }
  err << kUsage;
  return exit_status::kBadArguments;
}
