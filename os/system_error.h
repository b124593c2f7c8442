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
    // A new file's name is taken already.
    exists,
    // The system will not take this road here (make a file in the folder, rename
    // over the name), though another may serve.
    refused,
    // The system or its file system has no such operation.
    unsupported,
    // A write in place failed part way and the old bytes could not all be put
    // back: the file may hold part of each.
    restoreFailed,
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
  Kind kind() const { return kind_; }
  // The same failure, of the kind `kind`: an operation says what a failure means
  // for it.
  SystemError as(Kind kind) const { return {number_, kind, text_}; }
  // The same failure, told by `text`.
  SystemError toldAs(std::string text) const { return {number_, kind_, std::move(text)}; }
  // The system's own number for the failure; 0 for none.
  int number() const { return number_; }
  // The system's text for it.
  const std::string& text() const { return text_; }

 private:
  int number_ = 0;
  Kind kind_ = Kind::none;
  std::string text_;
};
