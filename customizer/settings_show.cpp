#include "customizer/settings_show.h"

#include "customizer/keyword_table.h"

std::vector<ShownLine> showSettings(const EditImage& image) {
  std::vector<ShownLine> lines;
  for (const KeywordRow& row : keywordTable()) {
    const std::vector<ShownLine> shown = row.show(row, image);
    lines.insert(lines.end(), shown.begin(), shown.end());
  }
  return lines;
}
