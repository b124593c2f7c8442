// The examples of the README and of the manual page, run as a reader would run
// them, in order, in a folder that `make demo` leaves (build/demo: DEMO.ARY, a
// blank test image customised with examples/settings.dat): each command's output,
// standard error with it, must be what the page shows under it. An example is a
// README block marked "console" or a manual page block between .EX and .EE; its
// lines that start with "$ " are the commands. The dialogue's CR LF line ends are
// compared as LF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/process_runner.h"
#include "tests/test_cases.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The blocks between a line `start` and a line `end`, each as its lines.
std::vector<std::vector<std::string>> blocks(const std::string& text, const std::string& start,
                                             const std::string& end) {
  std::vector<std::vector<std::string>> found;
  bool inside = false;
  for (const std::string& line : linesOf(text)) {
    if (!inside && line == start) {
      found.emplace_back();
      inside = true;
    } else if (inside && line == end) {
      inside = false;
    } else if (inside) {
      found.back().push_back(line);
    }
  }
  return found;
}

// A line of the manual page's source as the page shows it.
std::string asShown(std::string line) {
  for (const auto& [escape, shown] : {std::pair<std::string, std::string>{"\\-", "-"},
                                      {"\\e", "\\"},
                                      {"\\(aq", "'"},
                                      {"\\&", ""}}) {
    for (std::size_t at = line.find(escape); at != std::string::npos;
         at = line.find(escape, at + shown.size()))
      line.replace(at, escape.size(), shown);
  }
  return line;
}

// A shell script that prints each command after "$ " and runs it, keeping the
// status of the command before it for "echo $?".
std::string scriptOf(const std::vector<std::vector<std::string>>& examples) {
  std::string script = "status=0\n";
  for (const auto& example : examples) {
    for (const std::string& line : example) {
      if (!line.starts_with("$ ")) continue;
      script += "cat <<'END_OF_COMMAND'\n" + line + "\nEND_OF_COMMAND\n";
      script += "(exit $status); " + line.substr(2) + "\nstatus=$?\n";
    }
  }
  return script;
}

std::string joined(const std::vector<std::vector<std::string>>& examples) {
  std::string text;
  for (const auto& example : examples)
    for (const std::string& line : example)
      text += line + "\n";
  return text;
}

// What the commands print, run in order in the demo folder.
std::string transcript(const std::vector<std::vector<std::string>>& examples) {
  TempDir dir;
  const fs::path source = CUSTOMIZER_SOURCE_DIR;
  const std::string makeImage =
      (source / "tools" / "make-demo-image").string() + " '" + (dir / "DEMO.ARY").string() + "'";
  EXPECT_EQ(std::system(makeImage.c_str()), 0);
  fs::copy_file(source / "examples" / "settings.dat", dir / "settings.dat");
  EXPECT_EQ(runCustomizer("", dir.path(), {"demo", "settings.dat"}).status, 0);
  fs::remove(dir / "settings.dat");
  std::ofstream(dir / "examples.sh") << scriptOf(examples);
  const std::string run = "cd '" + dir.path().string() + "' && PATH='" +
                          fs::path(CUSTOMIZER_BINARY).parent_path().string() +
                          "':\"$PATH\" LC_ALL=C sh examples.sh > transcript 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0);
  std::string text = readFile(dir / "transcript");
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

struct DocumentCase : NamedCase {
  std::string path;
  std::string start, end;
  // Whether the source is the manual page's, whose escapes are read as it shows them.
  bool manualPage;
};

class DocumentedExamples : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentedExamples, ShowWhatTheProgramPrints) {
  const DocumentCase& c = GetParam();
  std::vector<std::vector<std::string>> examples =
      blocks(readFile(fs::path(CUSTOMIZER_SOURCE_DIR) / c.path), c.start, c.end);
  ASSERT_FALSE(examples.empty());
  if (c.manualPage)
    for (auto& example : examples)
      for (std::string& line : example)
        line = asShown(line);
  EXPECT_EQ(transcript(examples), joined(examples));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentedExamples,
    testing::Values(DocumentCase{"Readme", "README.md", "```console", "```", false},
                    DocumentCase{"ManualPage", "customizer.1", ".EX", ".EE", true}),
    kCaseName);

}  // namespace
