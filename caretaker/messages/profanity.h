// The profanity filter on one line: at each position 1 to 70, for each word of the list in
// its order, the characters there are upper-cased and compared with the word; a match masks
// the four characters from that position with "****", and matching goes on over the changed
// line. Case and word boundaries do not matter; colour codes are ordinary characters.
#pragma once

#include <span>

namespace caretaker::messages {

// Masks the words in `line` in place; true when anything changed.
bool mask_profanity(std::span<char> line);

}  // namespace caretaker::messages
