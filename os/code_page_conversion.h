// CodePageConversion: the system's own conversion between UTF-8 and one DOS code
// page (437, 850, 932, ...), which each system provides by the code page's number.
// Where a system would put a stand-in for what it cannot convert (a "?" or a "*"),
// the conversion fails instead, so that what it gives is always the same text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CodePageConversion {
 public:
  virtual ~CodePageConversion() = default;

  // The code page's bytes for UTF-8 text, or nothing when the text holds a
  // character the code page lacks or is not UTF-8.
  virtual std::optional<std::string> fromUtf8(std::string_view text) const = 0;
  // The UTF-8 of the code page's bytes, or nothing when they are not all
  // characters of the code page.
  virtual std::optional<std::string> toUtf8(std::string_view bytes) const = 0;
};

// This system's conversion for the code page numbered `number`, or none when the
// system has no table for that code page. Each system defines it.
std::unique_ptr<CodePageConversion> openSystemCodePage(int number);
