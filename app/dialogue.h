// The start of a run: the banner and the two name prompts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/run_context.h"

inline constexpr std::string_view kBanner = "Customizer for Brimla-Editor series(KOVRA)";
inline constexpr std::string_view kEditPrompt = "Edit name: ";
inline constexpr std::string_view kDataPrompt = "Data file: ";

// The most characters a typed line may hold.
inline constexpr std::size_t kTypedLineMax = 127;

struct TypedNames {
  std::string editName;
  std::string dataName;
};

// The item of a typed line. A line that starts with ' or " is quoted by that
// character: the item runs to the next one, a doubled quote standing for one, and
// whatever follows the closing quote is ignored. Otherwise the item runs up to the
// first comma. Nothing is trimmed. Returns nothing when a quote is left open.
std::optional<std::string> takeTypedItem(std::string_view text);

// Greets the user and asks for the edit name and the data name. A badly quoted
// answer, or one longer than kTypedLineMax, raises run-time error $ and the same
// question is asked again. Returns
// nothing when the input ends while a name is asked for.
std::optional<TypedNames> startDialogue(const RunContext& run);
