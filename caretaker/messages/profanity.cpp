#include "caretaker/messages/profanity.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace caretaker::messages {

namespace {

constexpr std::array<std::string_view, 14> words = {"SHIT",   "FUCK",   "COCK", "CLIT",  "DICK",
                                                    "PENIS",  "PECKER", "ASS",  "PUSSY", "CUNT",
                                                    "LOWJOB", "ANAL",   "SLUT", "TITS"};

constexpr std::size_t last_position = 70;  // positions 1 to 70 are examined
constexpr std::size_t mask_length = 4;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool matches_at(std::span<const char> line, std::size_t p, std::string_view word) {
    if (p + word.size() > line.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(line[p + i]) != word[i]) return false;
    return true;
}

void mask_at(std::span<char> line, std::size_t p) {
    for (std::size_t i = p; i < p + mask_length && i < line.size(); ++i) line[i] = '*';
}

// For each byte, the words whose first (second) letter it is, either case, as bits.
struct PairTables {
    std::array<std::uint16_t, 256> first{};
    std::array<std::uint16_t, 256> second{};
};

constexpr PairTables make_tables() {
    PairTables t;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const auto bit = static_cast<std::uint16_t>(1u << w);
        for (int c : {words[w][0], static_cast<char>(words[w][0] - 'A' + 'a')})
            t.first[static_cast<unsigned char>(c)] |= bit;
        for (int c : {words[w][1], static_cast<char>(words[w][1] - 'A' + 'a')})
            t.second[static_cast<unsigned char>(c)] |= bit;
    }
    return t;
}

constexpr PairTables tables = make_tables();

}  // namespace

std::span<const std::string_view> profane_words() {
    return words;
}

bool mask_profanity_literal(std::span<char> line) {
    bool changed = false;
    for (std::size_t p = 0; p < last_position && p < line.size(); ++p)
        for (std::string_view word : words)
            if (matches_at(line, p, word)) {
                mask_at(line, p);
                changed = true;
            }
    return changed;
}

// The same rule, trying at each position only the words whose first two letters are there.
// No word begins with "*", so once a position is masked nothing else matches there.
bool mask_profanity(std::span<char> line) {
    bool changed = false;
    const std::size_t end = std::min(last_position, line.size() > 0 ? line.size() - 1 : 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t p = 0; p < end; ++p) {
        unsigned candidates = tables.first[bytes[p]] & tables.second[bytes[p + 1]];
        while (candidates) {
            const int w = std::countr_zero(candidates);
            candidates &= candidates - 1;
            if (matches_at(line, p, words[static_cast<std::size_t>(w)])) {
                mask_at(line, p);
                changed = true;
                break;
            }
        }
    }
    return changed;
}

}  // namespace caretaker::messages
