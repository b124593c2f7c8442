/*
 * Holds back what is written until a line feed comes, then sends the coloured line on to the
 * target. The buffer has no put area, so each character goes through overflow, which gathers the
 * line.
 */
#include "app/coloured_stream.h"

ColouredStream::ColouredStream(std::ostream& target, LineColour colour)
    : std::ostream(nullptr), lines_(target, colour) {
  // The base is built before lines_, so it starts without a buffer; setting one here also clears
  // the bad state that this left.
  rdbuf(&lines_);
}

ColouredStream::~ColouredStream() {
  lines_.passOnRest();
}

void ColouredStream::Lines::passOnRest() {
  if (!line_.empty()) target_ << colour_(line_) << std::flush;
  line_.clear();
}

ColouredStream::Lines::int_type ColouredStream::Lines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::to_char_type(c) != '\n') {
    line_ += traits_type::to_char_type(c);
    return c;
  }
  // A CR LF line end stays one: the colour ends before it.
  const bool crlf = line_.ends_with('\r');
  if (crlf) line_.pop_back();
  target_ << colour_(line_) << (crlf ? "\r\n" : "\n");
  line_.clear();
  return target_ ? c : traits_type::eof();
}

int ColouredStream::Lines::sync() {
  target_.flush();
  return target_ ? 0 : -1;
}
