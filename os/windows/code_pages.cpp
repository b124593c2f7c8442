// The code pages as Windows converts them: through UTF-16, refusing what a code
// page lacks instead of mapping it to a look-alike or to the default character.
#include <windows.h>

#include "os/code_page_conversion.h"

namespace {

std::optional<std::wstring> toWide(std::string_view text, UINT codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

// Wide characters in `codePage`; `usedDefault` is set when one of them is not in it.
std::string fromWide(std::wstring_view wide, UINT codePage, DWORD flags, BOOL* usedDefault) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                      usedDefault);
  return bytes;
}

class WindowsCodePage : public CodePageConversion {
 public:
  explicit WindowsCodePage(UINT number) : number_(number) {}

  std::optional<std::string> fromUtf8(std::string_view text) const override {
    const std::optional<std::wstring> wide = toWide(text, CP_UTF8);
    if (!wide) return std::nullopt;
    BOOL usedDefault = FALSE;
    std::string bytes = fromWide(*wide, number_, WC_NO_BEST_FIT_CHARS, &usedDefault);
    if (usedDefault) return std::nullopt;
    return bytes;
  }

  std::optional<std::string> toUtf8(std::string_view bytes) const override {
    const std::optional<std::wstring> wide = toWide(bytes, number_);
    if (!wide) return std::nullopt;
    // UTF-8 has every character: no default is ever used.
    return fromWide(*wide, CP_UTF8, 0, nullptr);
  }

 private:
  UINT number_;
};

}  // namespace

std::unique_ptr<CodePageConversion> openSystemCodePage(int number) {
  const auto page = static_cast<UINT>(number);
  if (!IsValidCodePage(page)) return nullptr;
  return std::make_unique<WindowsCodePage>(page);
}
