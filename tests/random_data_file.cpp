/*
 * Writes a random data file as text, every choice drawn from the caller's generator. Maker makes
 * single lines and their parts; randomSoundDataFile() collects them in three queues, one of
 * shuffled settings and two of function key lines, and merges these at random. The merge takes
 * lines only from the front of a queue, so the keys of each prefix stay in rising order. Maker
 * holds the generator by reference, so each draw moves the caller's generator on.
 */
#include "tests/random_data_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

class Maker {
 public:
  explicit Maker(std::mt19937& random) : random_(random) {}

  // A number from 0 to n - 1; `n` must be at least 1, or the distribution has no valid range.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& oneOf(const std::vector<T>& choices) {
    // The reference leads into `choices`, often a temporary list, so callers copy the value within
    // the same expression. The list must not be empty.
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }
  char byteIn(int low, int high) { return static_cast<char>(low + below(high - low + 1)); }

  // Text that may stand after a line's first character: no line end, no NUL.
  std::string text(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      char c;
      do {
        c = byteIn(1, 255);
      } while (c == '\n' || c == '\r');
      text += c;
    }
    return text;
  }

  // From a keyword to the value: a separator, perhaps more text, the "=".
  std::string toValue(const std::string& keyword) {
    // None of the separators holds a "=", so the one added below is the first in the line.
    std::string line = keyword + oneOf<std::string>({" ", "\t", ",", "/", " width ", "!x; y "});
    return line + "=";
  }
  // What may come between the "=" and a digit or number value.
  std::string beforeValue() { return oneOf<std::string>({"", " ", "\t ", "\x01 "}); }

  std::string digitLine(const std::string& keyword, const std::string& digits) {
    // Each character of `digits` is one choice: "48" stands for 4 or 8, not for forty-eight.
    std::string line = toValue(keyword) + beforeValue() + digits[below(int(digits.size()))];
    return line + oneOf<std::string>({"", " ; a comment", "x", "\t7"});
  }

  // The value is one byte above the blank, so it cannot be mistaken for the blanks and control
  // characters that beforeValue() may put in front.
  std::string colorLine() { return toValue("color") + beforeValue() + byteIn(0x21, 0xFF); }

  std::string hexDigits(int count) {
    static const std::string kDigits = "0123456789abcdefABCDEF";
    std::string digits;
    for (int i = 0; i < count; ++i)
      digits += kDigits[below(int(kDigits.size()))];
    return digits;
  }

  std::string number() {
    // Decimal numbers have one or two digits, with the small ones favoured; hexadecimal ones have
    // one to six, so some exceed 16 bits.
    if (chance(40)) return std::to_string(below(chance(50) ? 10 : 100));
    return "&" + hexDigits(1 + below(6));
  }
  // What follows starts with a semicolon, a blank or a tab, never with a character that could
  // lengthen the number.
  std::string afterNumber() { return oneOf<std::string>({"", ";blue", " 5x", "\t; c"}); }

  std::string numberLine(const std::string& keyword) {
    return toValue(keyword) + beforeValue() + number() + afterNumber();
  }

  // A wwrap value that a run accepts: 0, 32 to 99, or a hexadecimal number
  // whose value minus 1 has its top bit set or a low byte of 31 or more.
  std::string wordWrapLine() {
    std::string value;
    if (chance(20)) {
      value = "0";
    } else if (chance(40)) {
      value = std::to_string(32 + below(68));
    } else {
      unsigned width = oneOf<unsigned>({32, 99, 100, 255, 256, 0x8000, 0x8001, 0xFFFF});
      // A listed edge value is kept in a quarter of the cases, otherwise widths are drawn until
      // one fits. Width 256 passes, as 255 has the low byte 0xFF; 257 is drawn again, as 256 has
      // the low byte 0. Width 0 passes too, because the unsigned subtraction wraps and sets the
      // top bit.
      while (chance(75) || (((width - 1) & 0x8000) == 0 && ((width - 1) & 0xFF) < 31))
        width = static_cast<unsigned>(below(0x10000));
      // Digits before the last four change nothing.
      value = fmt::format("&{}{:04X}", hexDigits(below(2)), width);
    }
    return toValue("wwrap") + beforeValue() + value + afterNumber();
  }

  std::string keyNamesLine() { return toValue("fkname") + text(60 + below(11)); }

  // One byte of a key string as a line may write it.
  std::string keyByte(std::uint8_t byte) {
    if (byte >= 0x20) return std::string(1, static_cast<char>(byte));
    if (byte != '\n' && byte != '\r' && chance(30)) return std::string(1, static_cast<char>(byte));
    // The caret form carries the code in the low five bits, so four characters can stand for each:
    // 13 becomes "^M", "^m", or a caret with byte 0xCD or 0xED.
    const int high = oneOf<int>({0x40, 0x60, 0xC0, 0xE0});
    return std::string("^") + static_cast<char>(byte | high);
  }

  // Key lines of an area of `size` bytes, keys 1 to 10 at the most, in order.
  std::deque<std::string> keyLines(const std::string& prefix, int size) {
    std::deque<std::string> lines;
    int room = size;
    const int count = below(11);
    for (int key = 1; key <= count && room > 0; ++key) {
      // A key takes its length plus one byte of the area. The length stays below `room`, so `room`
      // never falls under 0. With 80 bytes and 10 keys the bound is 2 * 80 / 10 + 1 = 17, giving
      // lengths of 0 to 16. A count of 0 never gets to this division.
      const int length = below(std::min(room, 2 * size / count + 1));
      room -= length + 1;
      std::string value;
      for (int i = 0; i < length; ++i) {
        std::uint8_t byte;
        // A raw caret would join with the byte after it, so it is allowed only as the last one.
        do {
          byte = static_cast<std::uint8_t>(below(256));
        } while (byte == 0 || (byte == '^' && i + 1 < length));
        value += keyByte(byte);
      }
      // This tail is not charged to `room`. It is left out after a final caret, which would
      // otherwise pair with the caret added here.
      if (!value.ends_with('^') && chance(10)) value += oneOf<std::string>({"^ ", "^@"}) + "x";
      // Key 10 may be written as "10" or as "0".
      const std::string name = key == 10 && chance(50) ? "0" : std::to_string(key);
      lines.push_back(toValue(prefix + name) + value);
    }
    return lines;
  }

  std::string lineEnd() { return oneOf<std::string>({"\n", "\r\n", "\r"}); }
  std::string indent() { return oneOf<std::string>({"", "", " ", "\t", " \t "}); }

 private:
  std::mt19937& random_;
};

}  // namespace

std::string randomSoundDataFile(std::mt19937& random) {
  Maker make(random);
  std::vector<std::string> settings;
  // One or two rounds, so each setting occurs at least once. The shuffle mixes the rounds, and
  // either one may supply the last, winning line.
  for (int times = 1 + make.below(2); times > 0; --times) {
    settings.push_back(make.digitLine("tab", "48"));
    settings.push_back(make.digitLine("insert", "01"));
    settings.push_back(make.digitLine("indent", "01"));
    settings.push_back(make.digitLine("blink", "01"));
    settings.push_back(make.colorLine());
    settings.push_back(make.numberLine("bcolor"));
    settings.push_back(make.numberLine("ccolor"));
    settings.push_back(make.numberLine("fcolor"));
    settings.push_back(make.wordWrapLine());
    settings.push_back(make.keyNamesLine());
  }
  std::shuffle(settings.begin(), settings.end(), random);
  std::deque<std::string> queues[] = {
      {settings.begin(), settings.end()}, make.keyLines("f", 80), make.keyLines("sf", 188)};

  std::string file;
  while (std::any_of(std::begin(queues), std::end(queues), [](auto& q) { return !q.empty(); })) {
    std::deque<std::string>& queue = queues[make.below(3)];
    // An empty queue may be picked while others still hold lines; the draw is then repeated and
    // nothing is written.
    if (queue.empty()) continue;
    if (make.chance(15)) file += make.indent() + "; " + make.text(make.below(30)) + make.lineEnd();
    if (make.chance(10)) file += make.indent() + make.lineEnd();
    file += make.indent() + queue.front() + make.lineEnd();
    queue.pop_front();
  }
  return file;
}
