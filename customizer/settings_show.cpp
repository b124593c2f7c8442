#include "customizer/settings_show.h"

#include "customizer/keyword_table.h"

std::vector<ShownLine> showSettings(const EditImage& image, const KeyText& text) {
  std::vector<ShownLine> lines;
  for (const KeywordRow& row : keywordTable()) {
    const std::vector<ShownLine> shown = row.show(row, image, text);
    lines.insert(lines.end(), shown.begin(), shown.end());
  }
  return lines;
}
