#include "customizer/keyword_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Place {
  Field field;
  std::string owner;
};

std::vector<Place> everyPlace() {
  std::vector<Place> places = {{field::version, "the version word"}};
  for (const KeywordRow& row : keywordTable()) {
    for (const Field& place : row.placesSet())
      places.push_back({place, std::string(row.name)});
  }
  return places;
}

// A run writes the rows' places and nothing else, so a place past the file or
// on another's bytes would change what it must keep.
TEST(KeywordTable, PlacesLieInsideTheFileAndApart) {
  const std::vector<Place> places = everyPlace();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Field& place = places[i].field;
    EXPECT_GT(place.size, 0) << places[i].owner;
    EXPECT_LE(place.end(), kEditFileLength) << places[i].owner;
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const Field& other = places[j].field;
      EXPECT_TRUE(place.end() <= other.offset || other.end() <= place.offset)
          << places[i].owner << " and " << places[j].owner;
    }
  }
}

TEST(KeywordTable, NamesAreUniqueAndKeyAreasStartWithDifferentLetters) {
  std::set<std::string_view> names;
  std::set<char> keyLetters;
  for (const KeywordRow& row : keywordTable()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // A keyword no row names goes to the keys of its first letter.
    if (row.kind == KeywordKind::keys) {
      EXPECT_TRUE(keyLetters.insert(row.name.front()).second) << row.name;
    }
  }
}

}  // namespace
