// Text as a JSON string, byte for byte: the bytes of a data file are no UTF-8,
// so each byte stands for the character of its own number (U+0000 to U+00FF),
// which a reader turns back into the same byte.
#pragma once

#include <string>
#include <string_view>

// `bytes` as a quoted JSON string: '"' and '\' escaped, control bytes (0x00 to
// 0x1F, 0x7F) and bytes above 0x7F as "\u00HH", the rest as they stand.
std::string jsonString(std::string_view bytes);
