// The profanity filter's rule exactly as the game gives it, position by position and word by
// word, with its own copy of the word list and the characters compared: the oracle that the
// filter must match byte for byte.
#pragma once

#include <span>
#include <string_view>

namespace testutil {

struct ProfaneWord {
    std::string_view word;
    std::size_t compared;  // the number of characters compared
};

// The fourteen words in the order they are tried.
std::span<const ProfaneWord> profane_words();

// Masks `line` in place by the rule; true when anything changed.
bool mask_profanity_literal(std::span<char> line);

}  // namespace testutil
