// BoundedLine: the stored text of one setting line, built from the pieces the
// line reader hands over, in bounded memory however long the line is.
//
// An error report shows at most the first kEchoedBytes of a line (16383, as much
// as the original's Print text ever put), and those are kept as they stand. Past
// them only what can still decide the line's outcome is kept, so that the stored
// text, interpreted, gives the line's outcome and stores what the whole line
// would. Kind by kind:
//
// - Keyword: it has fewer than kKeywordLimit characters, or the line is an error
//   line; either way it lies within the echoed bytes.
// - Up to the first "=" after the keyword: every handler passes over it, so it is
//   dropped; the "=" is kept.
// - Raw text (fkname) and key strings (f and sf keys): the first
//   kDecidingValueBytes of the value are kept as they stand. fkname takes its
//   first 60 characters and needs 60, all among them. A key string places its
//   bytes into an area of 80 or 188 bytes; the first 510 kept bytes make at least
//   255 bytes of key string (a caret pair makes one), so a longer value is an Over
//   error either way, with the same bytes placed in the area and its fill
//   position past the end; a caret pair that ends the string early lies among
//   them.
// - Digit and number (tab, insert, indent, blink, color; bcolor, ccolor, fcolor,
//   wwrap): the value starts at the first character after the "=" that is not a
//   code 0x01 to 0x20. When that run of codes goes on past the kept bytes, the
//   rest of the run is dropped and the character after it kept: a digit value is
//   that character alone; of a decimal number the two characters after its first
//   digit are kept too (a second digit, and the character that must end the
//   number); of a hexadecimal number, whose 16 bits keep only its last four
//   digits, the last four digits of a run that goes on past the kept bytes, and
//   the character after them.
// - Whatever follows decides nothing and is dropped.
//
// So a stored text is never longer than kMostStoredBytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A keyword has fewer characters than this.
inline constexpr std::size_t kKeywordLimit = 100;

// Whether `c` belongs to a keyword: a line's keyword runs up to its first
// character below 0x30.
constexpr bool isKeywordCharacter(char c) {
  return static_cast<unsigned char>(c) >= 0x30;
}

// What an error report shows of a setting line at most.
inline constexpr std::size_t kEchoedBytes = 16383;
// The bytes of a value that are kept as they stand, past the echoed ones too.
inline constexpr std::size_t kDecidingValueBytes = 512;
// The "=", the kept value bytes, and at most six of a number past them.
inline constexpr std::size_t kMostStoredBytes = kEchoedBytes + 1 + kDecidingValueBytes + 6;

class BoundedLine {
 public:
  // Adds the next bytes of the line, from its first character that is neither a
  // blank nor a TAB.
  void append(std::string_view piece);
  // The bytes of the line so far that are not stored.
  std::size_t unstored() const { return lineBytes_ - text_.size(); }
  // The text stored for the line so far; the next append starts a new line.
  std::string take();

 private:
  // What past the echoed bytes becomes of a byte.
  enum class Keep { no, yes, asLastHexDigit };
  enum class Part { keyword, beforeEquals, value, decided };
  // Where a digit or number value is, within the value.
  enum class Token { notYet, hexDigits, afterDecimalDigit, done };

  // Moves on over one byte of the line and tells what to keep of it.
  Keep follow(char c);
  Keep followValue(char c);
  void keepPastEcho(char c, Keep keep);

  std::string text_;
  std::size_t lineBytes_ = 0;
  Part part_ = Part::keyword;
  std::size_t keywordLength_ = 0;
  std::size_t valueLength_ = 0;
  Token token_ = Token::notYet;
  std::size_t decimalsLeft_ = 0;
  std::size_t lastHexDigits_ = 0;  // past the kept bytes, at the end of text_
};
