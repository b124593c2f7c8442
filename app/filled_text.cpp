/*
 * Wraps words greedily behind a lead, which must bring its own spacing because the first word
 * joins it directly.
 */
#include "app/filled_text.h"

std::string filledText(std::string_view lead, std::string_view words, std::size_t width,
                       std::string_view indent) {
  std::string text(lead);
  std::size_t lineStart = 0;
  bool lineHasWord = false;
  while (!words.empty()) {
    const std::size_t end = words.find(' ');
    const std::string_view word = words.substr(0, end);
    words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
    if (word.empty()) continue;
    // With width 10, "abc def" and "ghi" need 7 + 1 + 3 = 11, so "ghi" wraps.
    if (lineHasWord && text.size() - lineStart + 1 + word.size() > width) {
      text += '\n';
      lineStart = text.size();
      text += indent;
    } else if (lineHasWord) {
      text += ' ';
    }
    text += word;
    lineHasWord = true;
  }
  return text + '\n';
}
