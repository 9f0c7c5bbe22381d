// The pure rules of the message editors: the profanity filter (the fast form against the
// literal rule), the stored texts and the progress figures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "caretaker/messages/line_rules.h"
#include "caretaker/messages/profanity.h"
#include "caretaker/messages/progress.h"

namespace {

using namespace caretaker::messages;

// A 75-character line: `text` from position `at` (1-based), blanks elsewhere.
std::string line_with(const std::string& text, std::size_t at = 1) {
    std::string line(75, ' ');
    line.replace(at - 1, text.size(), text);
    return line.substr(0, 75);
}

std::string filtered(std::string line, bool literal) {
    literal ? mask_profanity_literal(line) : mask_profanity(line);
    return line;
}

TEST(ProfanityFilter, TableOfLines) {
    struct Case {
        std::string line, expected;
    };
    const Case cases[] = {
        {line_with("CLASSIC"), line_with("CL****C")},
        {line_with("you ass!"), line_with("you ****")},
        {line_with("Shit happens"), line_with("**** happens")},
        {line_with("PENIS PECKER PUSSY LOWJOB"), line_with("****S ****ER ****Y ****OB")},
        {line_with("ANALYSIS of the COCKPIT"), line_with("****YSIS of the ****PIT")},
        {line_with("sHiT fUcK"), line_with("**** ****")},
        // A six-letter word at position 70 is found; a word from 71 on is not.
        {line_with("PECKER", 70), line_with("****ER", 70)},
        {line_with("TITS", 71), line_with("TITS", 71)},
        {line_with("SHIT", 72), line_with("SHIT", 72)},
        {line_with("ASS", 70), line_with("****", 70)},
        // Colour codes are ordinary characters: the mask covers the "~" of "~4"; a code
        // inside a word hides it.
        {line_with("kick ass~4 now"), line_with("kick ****4 now")},
        {line_with("SH~4IT"), line_with("SH~4IT")},
        // Matching goes on over the changed line: "ASSHIT" masks ASS, then nothing is left of
        // SHIT at position 4, which the mask covered.
        {line_with("ASSHIT"), line_with("****IT")},
        {line_with("SHITS"), line_with("****S")},
        {line_with(""), line_with("")},
    };
    for (const Case& c : cases)
        for (bool literal : {true, false})
            EXPECT_EQ(filtered(c.line, literal), c.expected)
                << c.line << (literal ? " literal" : "");
}

TEST(ProfanityFilter, ReportsWhetherTheLineChanged) {
    std::string clean = line_with("A fine day in the realm");
    std::string dirty = line_with("what a dick");
    EXPECT_FALSE(mask_profanity(clean));
    EXPECT_FALSE(mask_profanity_literal(clean));
    EXPECT_TRUE(mask_profanity(dirty));
    std::string again = line_with("what a dick");
    EXPECT_TRUE(mask_profanity_literal(again));
}

// The fast form against the literal rule on many random lines dense in word fragments,
// short lines and every byte value.
TEST(ProfanityFilter, FastFormMatchesTheLiteralRule) {
    std::mt19937 random(7);
    const std::string pieces[] = {"SH",  "IT", "FU", "CK", "CO",  "CL",  "DI", "PE",   "NIS",
                                  "ECK", "ER", "AS", "S",  "PU",  "SSY", "CU", "NT",   "LOW",
                                  "JOB", "AN", "AL", "SL", "UT",  "TI",  "TS", "~4",   "|",
                                  " ",   "*",  "sh", "it", "ass", "Tit", "a",  "\xE1", "\x1B"};
    long changed = 0;
    for (int n = 0; n < 50000; ++n) {
        std::string line;
        const std::size_t length = n % 10 == 0 ? random() % 80 : 75;
        while (line.size() < length) {
            if (random() % 8 == 0) {
                line += static_cast<char>(random() % 256);
            } else {
                line += pieces[random() % std::size(pieces)];
            }
        }
        line.resize(length);
        std::string fast = line, literal = line;
        const bool a = mask_profanity(fast), b = mask_profanity_literal(literal);
        ASSERT_EQ(fast, literal) << line;
        ASSERT_EQ(a, b) << line;
        changed += a;
    }
    EXPECT_GT(changed, 500);  // the lines did hold words
}

TEST(ProfanityFilter, WordListInItsOrder) {
    const std::string expected[] = {"SHIT", "FUCK",  "COCK", "CLIT",   "DICK", "PENIS", "PECKER",
                                    "ASS",  "PUSSY", "CUNT", "LOWJOB", "ANAL", "SLUT",  "TITS"};
    ASSERT_EQ(profane_words().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(profane_words()[i], expected[i]);
}

TEST(StoredText, AddAndReplacementRules) {
    const std::string typed31 = "The dragon sleeps under the hill";  // 32 characters
    const std::string typed80(80, 'x');
    EXPECT_EQ(stored_text(TextRule::news_mark, typed31), "> " + typed31);
    EXPECT_EQ(stored_text(TextRule::news_mark, typed80), "> " + std::string(73, 'x'));
    EXPECT_EQ(stored_text(TextRule::as_typed, typed31), typed31);
    EXPECT_EQ(stored_text(TextRule::as_typed, typed80), std::string(75, 'x'));
    struct Case {
        std::string replaced, expected;
    };
    for (const Case& c : {Case{"> old news", "> " + std::string(73, 'x')},
                          Case{"-old wall", "-" + std::string(73, 'x')},
                          Case{"plain", std::string(75, 'x')}, Case{"", std::string(75, 'x')}}) {
        EXPECT_EQ(stored_text(TextRule::by_first_character, typed80, c.replaced), c.expected)
            << c.replaced;
        // The town events editor writes "> " whatever the line began with.
        EXPECT_EQ(stored_text(TextRule::news_mark, typed80, c.replaced),
                  "> " + std::string(73, 'x'));
    }
    EXPECT_EQ(edit_marker(TextRule::by_first_character, "> a"), '>');
    EXPECT_EQ(edit_marker(TextRule::by_first_character, "-a"), '-');
    EXPECT_EQ(edit_marker(TextRule::by_first_character, "a"), 0);
    EXPECT_EQ(edit_marker(TextRule::news_mark, "-a"), '>');
}

TEST(Progress, FilterAndPackFigures) {
    // The filter over 4 lines shows 49, 74, 99, 99; over one line 99.
    const int four[] = {49, 74, 99, 99};
    for (long k = 1; k <= 4; ++k) EXPECT_EQ(bar_percent(filter_progress(k, 4)), four[k - 1]);
    EXPECT_EQ(bar_cells(filter_progress(3, 4)), 76);
    EXPECT_EQ(bar_percent(filter_progress(1, 1)), 99);
    // Three lines: the bar is full after line 2, with no drift short of 76.
    EXPECT_EQ(bar_cells(filter_progress(2, 3)), 76);
    EXPECT_EQ(bar_cells(filter_progress(1, 3)), 50);
    // The pack: one step and half a step a message; after n messages 38 + 76 / n.
    EXPECT_DOUBLE_EQ(pack_progress(1, 4), 28.5);
    EXPECT_DOUBLE_EQ(pack_progress(4, 4), 57);
    EXPECT_DOUBLE_EQ(pack_progress(40, 4), 76);
}

}  // namespace
