// The profanity filter on one line: at each position 1 to 70, for each word of the list in
// its order, the characters there are upper-cased and compared with the word; a match masks
// the four characters from that position with "****", and matching goes on over the changed
// line. Case and word boundaries do not matter; colour codes are ordinary characters.
#pragma once

#include <span>
#include <string_view>

namespace caretaker::messages {

// The word list, in the order it is tried.
std::span<const std::string_view> profane_words();

// Masks the words in `line` in place; true when anything changed. Fast, for the filter pass.
bool mask_profanity(std::span<char> line);

// The rule exactly as written, position by position and word by word: the oracle that
// mask_profanity must match byte for byte.
bool mask_profanity_literal(std::span<char> line);

}  // namespace caretaker::messages
