// ColouredStream: an output stream that colours each line written to it (see
// colours.h) and passes it on to another stream; a flush passes on the lines
// ended so far and reports the other stream's failure as its own.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// Colours one line, given without its line end.
using LineColour = std::string (*)(std::string_view line);

class ColouredStream : public std::ostream {
 public:
  ColouredStream(std::ostream& target, LineColour colour);
  // Passes on a last line that no line end ended.
  ~ColouredStream() override;

 private:
  class Lines : public std::streambuf {
   public:
    Lines(std::ostream& target, LineColour colour) : target_(target), colour_(colour) {}
    // Passes on the line held, coloured, without a line end after it.
    void passOnRest();

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    std::ostream& target_;
    LineColour colour_;
    std::string line_;
  };

  Lines lines_;
};
