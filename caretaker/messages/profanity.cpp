#include "caretaker/messages/profanity.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace caretaker::messages {

namespace {

constexpr std::array<std::string_view, 14> words = {"SHIT",   "FUCK",   "COCK", "CLIT",  "DICK",
                                                    "PENIS",  "PECKER", "ASS",  "PUSSY", "CUNT",
                                                    "LOWJOB", "ANAL",   "SLUT", "TITS"};

constexpr std::size_t last_position = 70;  // positions 1 to 70 are examined
constexpr std::string_view mask = "****";  // four characters, whatever the word's length

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool matches_at(std::span<const char> line, std::size_t p, std::string_view word) {
    if (p + word.size() > line.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(line[p + i]) != word[i]) return false;
    return true;
}

#if defined(__GNUC__)

// Sixteen positions at a time: a lane is set where the four letters there (three for ASS)
// could start a word of the list. Letters are folded by setting bit 5, which turns "A".."Z"
// into "a".."z" and no other byte into a letter, so the test misses nothing.
using Lanes = unsigned char __attribute__((vector_size(16)));

Lanes load_folded(const unsigned char* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v | 0x20;
}

Lanes starts_of_words(const unsigned char* p) {
    const Lanes a = load_folded(p), b = load_folded(p + 1), c = load_folded(p + 2),
                d = load_folded(p + 3);
    // The word list, letter by letter (a holds the first letter at each position, d the
    // fourth): the list above once more.
    const auto hits = ((a == 's') & (b == 'h') & (c == 'i') & (d == 't')) |
                      ((a == 'f') & (b == 'u') & (c == 'c') & (d == 'k')) |
                      ((a == 'c') & (b == 'o') & (c == 'c') & (d == 'k')) |
                      ((a == 'c') & (b == 'l') & (c == 'i') & (d == 't')) |
                      ((a == 'd') & (b == 'i') & (c == 'c') & (d == 'k')) |
                      ((a == 'p') & (b == 'e') & (c == 'n') & (d == 'i')) |
                      ((a == 'p') & (b == 'e') & (c == 'c') & (d == 'k')) |
                      ((a == 'a') & (b == 's') & (c == 's')) |
                      ((a == 'p') & (b == 'u') & (c == 's') & (d == 's')) |
                      ((a == 'c') & (b == 'u') & (c == 'n') & (d == 't')) |
                      ((a == 'l') & (b == 'o') & (c == 'w') & (d == 'j')) |
                      ((a == 'a') & (b == 'n') & (c == 'a') & (d == 'l')) |
                      ((a == 's') & (b == 'l') & (c == 'u') & (d == 't')) |
                      ((a == 't') & (b == 'i') & (c == 't') & (d == 's'));
    return reinterpret_cast<const Lanes&>(hits);
}

// Lines of 75 characters only: the positions examined in five loads of sixteen, the last one
// masked to the positions from 65 on.
static_assert(last_position > 64 && last_position <= 80);
bool may_hold_a_word(std::span<const char> line) {
    unsigned char padded[96] = {};
    std::memcpy(padded, line.data(), line.size());
    Lanes tail = {};
    for (std::size_t i = 0; i < last_position - 64; ++i) tail[i] = 0xFF;
    const Lanes any = starts_of_words(padded) | starts_of_words(padded + 16) |
                      starts_of_words(padded + 32) | starts_of_words(padded + 48) |
                      (starts_of_words(padded + 64) & tail);
    std::uint64_t halves[2];
    std::memcpy(halves, &any, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

#endif

}  // namespace

bool mask_profanity(std::span<char> line) {
#if defined(__GNUC__)
    // Most lines hold no word at all: a whole line is first tested sixteen positions at a time.
    if (line.size() == 75 && !may_hold_a_word(line)) return false;
#endif
    bool changed = false;
    for (std::size_t p = 0; p < last_position && p < line.size(); ++p)
        for (std::string_view word : words)
            if (matches_at(line, p, word)) {
                for (std::size_t i = p; i < p + mask.size() && i < line.size(); ++i)
                    line[i] = mask[i - p];
                changed = true;
            }
    return changed;
}

}  // namespace caretaker::messages
