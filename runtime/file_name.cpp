#include "runtime/file_name.h"

NormalisedName normaliseName(std::string_view typed, std::string_view defaultExtension) {
  std::string name(typed.substr(0, typed.find('\0')));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool afterHighByte = i > 0 && static_cast<unsigned char>(typed[i - 1]) >= 0x80;
    if (name[i] >= 'a' && name[i] <= 'z' && !afterHighByte)
      name[i] = static_cast<char>(name[i] - 'a' + 'A');
  }
  const bool typedEmpty = name.empty();
  if (name.find('.') == std::string::npos) name += defaultExtension;
  return {name, typedEmpty};
}
