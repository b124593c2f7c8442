#include "app/dialogue.h"

#include "runtime/error_trap.h"

std::optional<std::string> takeTypedItem(std::string_view text) {
  if (text.empty() || (text[0] != '\'' && text[0] != '"')) {
    return std::string(text.substr(0, text.find(',')));
  }
  const char quote = text[0];
  std::string item;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != quote) {
      item += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      item += quote;
      ++i;
    } else {
      return item;
    }
  }
  return std::nullopt;
}

namespace {

class Prompter {
 public:
  explicit Prompter(const RunContext& run)
      : system_(run.system), console_(run.console), trap_(run.console) {}

  // The answer to `prompt`, or nothing when the input has ended.
  std::optional<std::string> ask(std::string_view prompt) {
    for (;;) {
      // The prompt's trap: a run-time error here asks the same question again.
      try {
        console_.print(prompt);
        const std::optional<std::string> text = readTypedLine();
        if (!text) return std::nullopt;
        std::optional<std::string> item = takeTypedItem(*text);
        if (!item) raiseRuntimeError('$');
        return item;
      } catch (const RuntimeError& error) {
        trap_.report(error);
      }
    }
  }

 private:
  // One line from the keyboard, with the previous line as its template, or nothing
  // when the input has ended. The line input ends the line with a CR of its own;
  // the LF is ours. A line too long for the buffer raises run-time error $: a name
  // cut short could name another file.
  std::optional<std::string> readTypedLine() {
    std::optional<TypedLine> line = system_.readLine(typedLine_, kTypedLineMax);
    console_.resetColumn();
    if (!line) {
      console_.newLine();
      return std::nullopt;
    }
    console_.put('\n');
    typedLine_ = line->text;
    if (line->tooLong) raiseRuntimeError('$');
    // The typed text is a NUL-terminated string: a NUL typed into it ends it.
    return typedLine_.substr(0, typedLine_.find('\0'));
  }

  SystemServices& system_;
  ConsoleWriter& console_;
  ErrorTrap trap_;
  std::string typedLine_;
};

}  // namespace

std::optional<TypedNames> startDialogue(const RunContext& run) {
  run.console.newLine();
  run.console.print(kBanner);
  run.console.newLine();
  Prompter prompter(run);
  std::optional<std::string> editName = prompter.ask(kEditPrompt);
  if (!editName) return std::nullopt;
  std::optional<std::string> dataName = prompter.ask(kDataPrompt);
  if (!dataName) return std::nullopt;
  run.console.newLine();
  return TypedNames{std::move(*editName), std::move(*dataName)};
}
