/*
 * Joins a row's name and takes text, without checking that takes is filled.
 */
#include "customizer/keyword_row.h"

#include <fmt/format.h>

std::string whatItTakes(const KeywordRow& row) {
  return fmt::format("{} takes {}", row.name, row.takes);
}
