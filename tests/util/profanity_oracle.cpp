#include "util/profanity_oracle.h"

namespace testutil {

namespace {

constexpr ProfaneWord words[] = {
    {"SHIT", 4}, {"FUCK", 4},  {"COCK", 4}, {"CLIT", 4},   {"DICK", 4}, {"PENIS", 5}, {"PECKER", 6},
    {"ASS", 3},  {"PUSSY", 5}, {"CUNT", 4}, {"LOWJOB", 6}, {"ANAL", 4}, {"SLUT", 4},  {"TITS", 4},
};

}  // namespace

std::span<const ProfaneWord> profane_words() {
    return words;
}

bool mask_profanity_literal(std::span<char> line) {
    bool changed = false;
    // Positions 1 to 70 (0 to 69 here); at each, every word in its order on the line as it
    // stands by then.
    for (std::size_t p = 0; p < 70; ++p) {
        for (const ProfaneWord& w : words) {
            if (p + w.compared > line.size()) continue;
            // The characters there, upper-cased, against the word.
            bool same = true;
            for (std::size_t i = 0; i < w.compared && same; ++i) {
                const char c = line[p + i];
                same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == w.word[i];
            }
            if (!same) continue;
            // The four characters from p become "****"; the line keeps its length.
            for (std::size_t i = p; i < p + 4 && i < line.size(); ++i) line[i] = '*';
            changed = true;
        }
    }
    return changed;
}

}  // namespace testutil
