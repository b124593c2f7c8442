/*
 * Measures first and converts second: the Windows conversion is called without a buffer to get the
 * length, then again to fill a string of exactly that size.
 */
#include "os/windows/text.h"

#include <windows.h>

unsigned programCodePage() {
  const UINT console = GetConsoleCP();
  return console != 0 ? console : GetACP();
}

std::wstring widen(std::string_view text, unsigned codePage) {
  // Windows treats a source length of 0 as an error, so empty text never reaches the conversion.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  // The length is passed explicitly because a view need not end in a null; the result then counts
  // none either.
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}
