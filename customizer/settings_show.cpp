#include "customizer/settings_show.h"

#include <string_view>

#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"

KeyAreaStrings readKeyArea(const EditImage& image, const Field& area) {
  const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data() + area.offset),
                               area.size);
  KeyAreaStrings read{{}, 0};
  std::size_t at = 0;
  while (read.keys.size() < static_cast<std::size_t>(kKeysPerArea)) {
    const std::size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos) break;
    read.keys.emplace_back(bytes.substr(at, nul - at));
    at = nul + 1;
  }
  const std::size_t notZero = bytes.find_first_not_of('\0', at);
  read.wellFormedTo = notZero == std::string_view::npos ? bytes.size() : at;
  return read;
}

std::vector<ShownLine> showSettings(const EditImage& image) {
  std::vector<ShownLine> lines;
  for (const KeywordRow& row : keywordTable()) {
    const std::vector<ShownLine> shown = row.show(row, image);
    lines.insert(lines.end(), shown.begin(), shown.end());
  }
  return lines;
}
