// The count of --verbose: each setting and each key that --show gives otherwise.
#include "app/changed_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/test_cases.h"

namespace {

// Fills `area` with `text` and then zeros.
void putText(EditImage& image, const Field& area, const std::string& text) {
  // The whole area is written, so no byte of an earlier, longer text stays behind.
  for (std::size_t i = 0; i < area.size; ++i)
    image.put(area, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0, i);
}

// The change is applied to a copy of the starting image, so each case begins from the same one.
struct ChangeCase : NamedCase {
  std::function<void(EditImage&)> change;
  std::size_t changed;
};

class ChangedSettings : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedSettings, CountEachSettingAndEachKeyOnce) {
  EditImage before;
  // f1 holds "dir" and a CR, f2 holds "cls". The length 9 is given because the text would
  // otherwise end at its first NUL.
  putText(before, field::fKeys, std::string("dir\r\0cls\0", 9));
  EditImage after = before;
  GetParam().change(after);
  EXPECT_EQ(changedSettings(before, after), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedSettings,
    testing::Values(ChangeCase{"None", [](EditImage&) {}, 0},
                    ChangeCase{"OneSetting", [](EditImage& image) { image.put(field::tab, 3); }, 1},
                    ChangeCase{"OneKeyOfAnArea",
                               [](EditImage& image) {
                                 // f1 keeps its string and only f2 goes from "cls" to "cd", so one
                                 // key counts and not the whole area.
                                 putText(image, field::fKeys, std::string("dir\r\0cd\0", 8));
                               },
                               1},
                    ChangeCase{"AKeyEmptiedAndAKeyAdded",
                               [](EditImage& image) {
                                 // f2 becomes empty and sf1 gains "exit": one change in each area.
                                 putText(image, field::fKeys, std::string("dir\r\0\0", 6));
                                 putText(image, field::sfKeys, std::string("exit\0", 5));
                               },
                               2},
                    ChangeCase{"SettingsAndKeys",
                               [](EditImage& image) {
                                 // tab and insert make two, and f1 and f2 losing their strings
                                 // make two more.
                                 image.put(field::tab, 3);
                                 image.put(field::insert, 1);
                                 putText(image, field::fKeys, std::string("\0\0", 2));
                               },
                               4}),
    kCaseName);

}  // namespace
