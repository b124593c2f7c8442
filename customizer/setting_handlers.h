// How the lines of the settings with a digit or a number value set their places:
// tab, the switches, blink, color, the colour bytes and word wrap. Each is a
// LineSetter of the keyword table and writes the places of its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "customizer/keyword_row.h"

// A digit 4 or 8: the byte is the width minus 1.
LineResult setTab(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                  std::size_t unstored, EditImage& image, KeyAreas& keys);

// A digit 0 or 1: kSwitchOff or kSwitchOn.
LineResult setSwitch(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                     std::size_t unstored, EditImage& image, KeyAreas& keys);

// A switch whose second place is the jump that goes with it.
LineResult setBlink(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                    std::size_t unstored, EditImage& image, KeyAreas& keys);

// Any character: its code less 48 in both bytes of the place.
LineResult setColor(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                    std::size_t unstored, EditImage& image, KeyAreas& keys);

// A number: its low byte.
LineResult setLowByte(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                      std::size_t unstored, EditImage& image, KeyAreas& keys);

// A number: the word of the width minus 1, refused unless isWordWrapWord.
LineResult setWordWrap(const KeywordRow& row, std::string_view keyword, std::string_view rest,
                       std::size_t unstored, EditImage& image, KeyAreas& keys);

// Whether a wwrap line can store the word `stored` (the width minus 1): one with
// its top bit set, which turns word wrap off, or with a low byte of 31 or more.
bool isWordWrapWord(std::uint16_t stored);
