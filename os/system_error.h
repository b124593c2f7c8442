// SystemError: a failure of the operating system, as the system that failed
// reports it: its own error number, the kind of failure that the program tells
// apart, and the system's text for it. Each system builds its errors (see
// platform.h); the number becomes an exit status only where a run ends.
#pragma once

#include <string>
#include <utility>

class SystemError {
 public:
  enum class Kind {
    // No failure.
    none,
    // No file of the name.
    notFound,
    // The edit file's name no longer refers to the file that was loaded.
    fileReplaced,
    // More than one file has the name but for case (case twins).
    caseTwins,
    other,
  };

  // No failure.
  SystemError() = default;
  SystemError(int number, Kind kind, std::string text)
      : number_(number), kind_(kind), text_(std::move(text)) {}

  bool failed() const { return kind_ != Kind::none; }
  bool notFound() const { return kind_ == Kind::notFound; }
  bool fileReplaced() const { return kind_ == Kind::fileReplaced; }
  bool caseTwins() const { return kind_ == Kind::caseTwins; }
  // The system's own number for the failure; 0 for none.
  int number() const { return number_; }
  // The system's text for it.
  const std::string& text() const { return text_; }

 private:
  int number_ = 0;
  Kind kind_ = Kind::none;
  std::string text_;
};
