/*
 * Turns key presses into edits of one line and echoes each edit as it is made. press sends typed
 * and copied characters alike through add, and takes them away through eraseLast, so line_,
 * characterSizes_ and the echo stay in step. templatePos_ moves with them, but can be further on
 * than the line is long, since skipping advances it alone.
 */
#include "console/line_editor.h"

#include "os/text/utf8.h"

namespace {
constexpr std::string_view kBell = "\a";
constexpr std::string_view kEraseOne = "\b \b";
}  // namespace

std::vector<std::string> splitCharacters(std::string_view text, bool utf8) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    if (utf8) {
      // For "€" (E2 82 AC) the limit is at + 3 and both continuation bytes are taken. A stray byte
      // still forms a character, as end starts one past at.
      const std::size_t limit = at + text::utf8SequenceLength(static_cast<unsigned char>(text[at]));
      while (end < limit && end < text.size() &&
             text::isUtf8Continuation(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
    }
    characters.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return characters;
}

LineEditor::LineEditor(std::string_view previous, std::size_t maxBytes, bool utf8,
                       EchoOutput& output)
    : template_(splitCharacters(previous, utf8)), maxBytes_(maxBytes), output_(output) {}

bool LineEditor::add(const std::string& character) {
  if (line_.size() + character.size() > maxBytes_) {
    output_.echo(kBell);
    return false;
  }
  line_ += character;
  characterSizes_.push_back(character.size());
  // This may run past the template's end when the line is longer, hence the size checks before
  // each copy.
  ++templatePos_;
  output_.echo(character);
  return true;
}

void LineEditor::eraseLast() {
  // Callers must check that line_ is not empty, since back() needs an entry.
  line_.resize(line_.size() - characterSizes_.back());
  characterSizes_.pop_back();
  output_.echo(kEraseOne);
}

LineEditor::State LineEditor::press(const Key& key) {
  switch (key.kind) {
    case EditKey::character:
      add(key.character);
      break;
    case EditKey::enter:
      output_.echo("\r");
      return State::lineDone;
    case EditKey::erase:
      if (line_.empty()) break;
      eraseLast();
      if (templatePos_ > 0) --templatePos_;
      break;
    case EditKey::escape:
      while (!line_.empty())
        eraseLast();
      templatePos_ = 0;
      break;
    case EditKey::copyOne:
      if (templatePos_ < template_.size()) add(template_[templatePos_]);
      break;
    case EditKey::copyRest:
      // A refused add ends the loop, so the bell rings once.
      while (templatePos_ < template_.size() && add(template_[templatePos_])) {
      }
      break;
    case EditKey::skipOne:
      if (templatePos_ < template_.size()) ++templatePos_;
      break;
    case EditKey::endOfInput:
      if (line_.empty()) return State::inputEnded;
      break;
  }
  return State::editing;
}
