/*
 * Compares two images by what --show would print, so changed bytes that show alike don't count.
 * The keyword table is expanded into one name per setting or key, and each name is looked up in
 * both images.
 */
#include "app/changed_settings.h"

#include <string>
#include <vector>

#include "customizer/key_strings.h"
#include "customizer/keyword_table.h"
#include "customizer/settings_show.h"

namespace {

// The texts of --show's lines for `keyword`.
std::vector<std::string> shownTexts(const EditImage& image, std::string_view keyword) {
  std::vector<std::string> texts;
  // A keyword without lines gives an empty vector, equal to another such.
  for (const ShownLine& line : showSetting(image, keyword).value_or(std::vector<ShownLine>{}))
    texts.push_back(line.text);
  return texts;
}

}  // namespace

std::size_t changedSettings(const EditImage& before, const EditImage& after) {
  std::vector<std::string> keywords;
  for (const KeywordRow& row : keywordTable()) {
    if (row.kind != KeywordKind::keys) {
      keywords.emplace_back(row.name);
      continue;
    }
    for (int key = 1; key <= kKeysPerArea; ++key)
      keywords.push_back(keyName(row.name, key));
  }
  std::size_t changed = 0;
  for (const std::string& keyword : keywords)
    changed += shownTexts(before, keyword) != shownTexts(after, keyword) ? 1 : 0;
  return changed;
}
