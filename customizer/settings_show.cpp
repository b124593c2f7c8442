/*
 * Turns an edit image back into data-file lines by letting each row of the keyword table write its
 * own value, for the whole table or for one keyword.
 */
#include "customizer/settings_show.h"

#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"

std::vector<ShownLine> showSettings(const EditImage& image) {
  std::vector<ShownLine> lines;
  for (const KeywordRow& row : keywordTable()) {
    const std::vector<ShownLine> shown = row.show(row, image);
    lines.insert(lines.end(), shown.begin(), shown.end());
  }
  return lines;
}

std::optional<std::vector<ShownLine>> showSetting(const EditImage& image,
                                                  std::string_view keyword) {
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind == KeywordKind::setting && row.name == keyword) return row.show(row, image);
    if (row.kind != KeywordKind::keys) continue;
    // A keyword that is not one of this row's keys gives no number, and the search goes on to the
    // next row.
    if (const std::optional<int> number = keyNumberOf(row, keyword))
      return showKey(row, image, *number);
  }
  return std::nullopt;
}
