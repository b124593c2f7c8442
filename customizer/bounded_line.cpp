/*
 * Follows a setting line byte by byte through its keyword, "=" and value, with all progress held
 * in members so that pieces may be split anywhere. append stores the echoed bytes outright; for
 * later ones follow tells what to keep and keepPastEcho does it. Once the part is decided, further
 * bytes past the echo are only counted.
 */
#include "customizer/bounded_line.h"

#include <algorithm>

#include "customizer/edit_image.h"
#include "customizer/setting_values.h"
#include "os/text/hex_digits.h"

namespace {
constexpr std::size_t kHexDigitsKept = 4;  // a number's 16 bits hold four
constexpr std::size_t kAfterDecimalDigit = 2;

static_assert(kKeywordLimit < kEchoedBytes);
static_assert(kDecidingValueBytes >= field::keyNames.size);
// Here (512 - 2) / 2 is 255, more than the larger area's 188 bytes.
static_assert((kDecidingValueBytes - 2) / 2 > std::max(field::fKeys.size, field::sfKeys.size));
}  // namespace

void BoundedLine::append(std::string_view piece) {
  lineBytes_ += piece.size();
  // Every echoed byte is kept; the parts of the line are followed through them
  // too, to know what decides past them.
  const std::size_t echoed =
      std::min(piece.size(), kEchoedBytes - std::min(text_.size(), kEchoedBytes));
  // With 16380 bytes stored, a piece of 10 adds 3 here. Once text_ has outgrown the echo the count
  // is 0, the inner min keeping the subtraction from wrapping.
  text_.append(piece.substr(0, echoed));
  for (std::size_t at = 0; at < piece.size() && part_ != Part::decided;) {
    if (part_ == Part::beforeEquals) {
      at = std::min(piece.find('=', at), piece.size());
      if (at == piece.size()) break;
    }
    const Keep keep = follow(piece[at]);
    if (at >= echoed) keepPastEcho(piece[at], keep);
    ++at;
  }
}

std::string BoundedLine::take() {
  text_.shrink_to_fit();
  std::string text = std::move(text_);
  *this = BoundedLine();
  return text;
}

BoundedLine::Keep BoundedLine::follow(char c) {
  switch (part_) {
    case Part::keyword:
      // "=" is 0x3D and so a keyword character itself; only an "=" after the keyword has ended
      // starts the value.
      if (!isKeywordCharacter(c)) {
        part_ = Part::beforeEquals;
      } else if (++keywordLength_ == kKeywordLimit) {
        part_ = Part::decided;  // an error line
      }
      return Keep::no;  // echoed in any case
    case Part::beforeEquals:
      if (c != '=') return Keep::no;
      part_ = Part::value;
      return Keep::yes;
    case Part::value:
      return followValue(c);
    case Part::decided:
      break;
  }
  return Keep::no;
}

BoundedLine::Keep BoundedLine::followValue(char c) {
  const bool asItStands = ++valueLength_ <= kDecidingValueBytes;
  switch (token_) {
    case Token::notYet:
      if (isSkippedBeforeValue(c)) return asItStands ? Keep::yes : Keep::no;
      token_ = c == '&'            ? Token::hexDigits
               : isDecimalDigit(c) ? Token::afterDecimalDigit
                                   : Token::done;
      decimalsLeft_ = kAfterDecimalDigit;
      return Keep::yes;
    case Token::hexDigits:
      if (text::hexDigitValue(c)) return asItStands ? Keep::yes : Keep::asLastHexDigit;
      token_ = Token::done;
      return Keep::yes;
    case Token::afterDecimalDigit:
      // For "800" the "8" sets the count to 2 and the two zeros bring it to 0, so all three
      // characters are kept.
      if (--decimalsLeft_ == 0) token_ = Token::done;
      return Keep::yes;
    case Token::done:
      break;
  }
  if (asItStands) return Keep::yes;
  // Reached only past the kept value bytes, so raw text and key strings get all of theirs first.
  part_ = Part::decided;
  return Keep::no;
}

void BoundedLine::keepPastEcho(char c, Keep keep) {
  if (keep == Keep::no) return;
  if (keep == Keep::asLastHexDigit) {
    if (lastHexDigits_ == kHexDigitsKept) {
      // Drops the oldest of the four digits at the end of text_: "0001" followed by "f" becomes
      // "001f".
      text_.erase(text_.size() - kHexDigitsKept, 1);
    } else {
      ++lastHexDigits_;
    }
  }
  text_ += c;
}
