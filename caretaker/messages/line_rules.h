// The texts the line editors store: what (A)dd and a replacement make of the typed line,
// and the marker kept from the line replaced. Texts are CP437; lines are cut to 75 later.
#pragma once

#include <string>
#include <string_view>

namespace caretaker::messages {

constexpr std::size_t min_typed_length = 20;

// How a typed line becomes a stored one.
enum class TextRule {
    news_mark,           // "> " and the first 73 characters typed
    as_typed,            // the first 75 characters typed
    by_first_character,  // a replacement: ">" or "-" of the line replaced is kept
};

// The line stored for `typed`; `replaced` is the selected line (by_first_character only).
std::string stored_text(TextRule rule, std::string_view typed, std::string_view replaced = {});

// The marker shown at the start of the edit input bar for the line replaced: ">" or "-",
// or 0 when the line begins with neither (by_first_character; news_mark always shows ">").
char edit_marker(TextRule rule, std::string_view replaced);

}  // namespace caretaker::messages
