// The code pages as the C library's iconv converts them, on POSIX and in the
// browser alike.
#include <iconv.h>

#include <array>

#include "os/code_page_conversion.h"

namespace {

// The names by which the C libraries know each code page, tried in order. For 932
// CP932 comes first: glibc's SHIFT_JIS reads the bytes 0x5C and 0x7E as "¥" and
// "‾", its CP932 as "\" and "~"; Emscripten's C library has only SHIFT_JIS, which
// keeps them.
struct IconvName {
  int number;
  const char* name;
};
constexpr std::array<IconvName, 10> kIconvNames = {{
    {437, "CP437"},
    {850, "CP850"},
    {852, "CP852"},
    {857, "CP857"},
    {860, "CP860"},
    {863, "CP863"},
    {865, "CP865"},
    {866, "CP866"},
    {932, "CP932"},
    {932, "SHIFT_JIS"},
}};

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One direction of conversion, closed when it ends.
class Converter {
 public:
  explicit Converter(iconv_t converter) : converter_(converter) {}
  ~Converter() {
    if (converter_ != kNoConverter) iconv_close(converter_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool isOpen() const { return converter_ != kNoConverter; }

  // The whole text converted, or nothing when a byte of it could not be: iconv
  // fails, or counts what it replaced by a stand-in of its own.
  std::optional<std::string> convert(std::string_view text) const {
    // Four bytes out for each byte in hold any of these conversions.
    std::string out(text.size() * 4, '\0');
    // iconv's input is not const in its declaration, but it is only read.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    const std::size_t replaced = iconv(converter_, &in, &inLeft, &next, &outLeft);
    if (replaced != 0 || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t converter_;
};

class IconvCodePage : public CodePageConversion {
 public:
  explicit IconvCodePage(const char* name)
      : toCodePage_(iconv_open(name, "UTF-8")), toUtf8_(iconv_open("UTF-8", name)) {}

  bool isOpen() const { return toCodePage_.isOpen() && toUtf8_.isOpen(); }

  std::optional<std::string> fromUtf8(std::string_view text) const override {
    return toCodePage_.convert(text);
  }
  std::optional<std::string> toUtf8(std::string_view bytes) const override {
    return toUtf8_.convert(bytes);
  }

 private:
  Converter toCodePage_;
  Converter toUtf8_;
};

}  // namespace

std::unique_ptr<CodePageConversion> openSystemCodePage(int number) {
  for (const IconvName& entry : kIconvNames) {
    if (entry.number != number) continue;
    auto page = std::make_unique<IconvCodePage>(entry.name);
    if (page->isOpen()) return page;
  }
  return nullptr;
}
