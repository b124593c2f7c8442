#include "customizer/settings_show.h"

#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"

std::vector<ShownLine> showSettings(const EditImage& image, const KeyText& text) {
  std::vector<ShownLine> lines;
  for (const KeywordRow& row : keywordTable()) {
    const std::vector<ShownLine> shown = row.show(row, image, text);
    lines.insert(lines.end(), shown.begin(), shown.end());
  }
  return lines;
}

std::optional<std::vector<ShownLine>> showSetting(const EditImage& image, std::string_view keyword,
                                                  const KeyText& text) {
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::setting && row.name == keyword) return row.show(row, image, text);
    if (row.kind != KeywordKind::keys) continue;
    if (const std::optional<int> number = keyNumberOf(row, keyword))
      return showKey(row, image, *number, text);
  }
  return std::nullopt;
}
