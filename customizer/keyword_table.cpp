/*
 * Ties each keyword to its places, setter and shower in one constant table, handed out as a span
 * that stays valid for the whole run. Handlers are shared between rows, as setSwitch is by insert
 * and indent, and find their place through the row they are given.
 */
#include "customizer/keyword_table.h"

#include <array>

#include "customizer/key_strings.h"
#include "customizer/setting_handlers.h"
#include "customizer/shown_values.h"

namespace {

// What a value must be, for the notes on error lines and the help.
constexpr std::string_view kTakesSwitch = "0 or 1";
constexpr std::string_view kTakesTab = "4 or 8";
constexpr std::string_view kTakesWordWrap = "0 (off) or 32 to 255 (over 99 in hex: &78 for 120)";
constexpr std::string_view kTakes60 = "60 characters after \"=\"";

constexpr KeywordKind kSetting = KeywordKind::setting;

// The count must match the rows: too many do not compile, while too few leave rows at the end with
// no name and null handlers. The colour rows can leave takes empty because their setters do not
// call whatItTakes.
constexpr std::array<KeywordRow, 12> kTable = {{
    {"tab", {field::tab}, kSetting, setTab, showTab, kTakesTab},
    {"insert", {field::insert}, kSetting, setSwitch, showSwitch, kTakesSwitch},
    {"indent", {field::indent}, kSetting, setSwitch, showSwitch, kTakesSwitch},
    {"blink", {field::blink, field::blinkJump}, kSetting, setBlink, showBlink, kTakesSwitch},
    {"color", {field::color}, kSetting, setColor, showColor, {}},
    {"bcolor", {field::bcolor}, kSetting, setLowByte, showColourByte, {}},
    {"ccolor", {field::ccolor}, kSetting, setLowByte, showColourByte, {}},
    {"fcolor", {field::fcolor}, kSetting, setLowByte, showColourByte, {}},
    {"fkname", {field::keyNames}, kSetting, setKeyNames, showKeyNames, kTakes60},
    {"wwrap", {field::wwrap}, kSetting, setWordWrap, showWordWrap, kTakesWordWrap},
    {"f", {field::fKeys}, KeywordKind::keys, defineKey, showKeys, {}},
    {"sf", {field::sfKeys}, KeywordKind::keys, defineKey, showKeys, {}},
}};

}  // namespace

std::span<const KeywordRow> keywordTable() {
  return kTable;
}
