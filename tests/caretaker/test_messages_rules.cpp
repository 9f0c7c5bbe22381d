// The pure rules of the message editors: the profanity filter (the game's own examples, its
// word list, last position and mask, and the rule as written), the stored texts and the
// progress figures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "caretaker/messages/line_rules.h"
#include "caretaker/messages/profanity.h"
#include "caretaker/messages/progress.h"
#include "util/profanity_oracle.h"

namespace {

using namespace caretaker::messages;

// A 75-character line: `text` from position `at` (1-based), blanks elsewhere.
std::string line_with(const std::string& text, std::size_t at = 1) {
    std::string line(75, ' ');
    line.replace(at - 1, text.size(), text);
    return line.substr(0, 75);
}

std::string filtered(std::string line, bool literal) {
    literal ? testutil::mask_profanity_literal(line) : mask_profanity(line);
    return line;
}

// Each case runs through the filter and through the rule as written.
struct FilterCase {
    std::string line, expected;
};

void expect_filters(const FilterCase& c) {
    for (bool literal : {false, true})
        EXPECT_EQ(filtered(c.line, literal), c.expected) << c.line << (literal ? " (rule)" : "");
}

TEST(ProfanityFilter, TableOfLines) {
    const FilterCase cases[] = {
        {line_with("CLASSIC"), line_with("CL****C")},
        {line_with("you ass!"), line_with("you ****")},
        {line_with("Shit happens"), line_with("**** happens")},
        {line_with("PENIS PECKER PUSSY LOWJOB"), line_with("****S ****ER ****Y ****OB")},
        {line_with("ANALYSIS of the COCKPIT"), line_with("****YSIS of the ****PIT")},
        {line_with("sHiT fUcK"), line_with("**** ****")},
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
    for (const FilterCase& c : cases) expect_filters(c);
}

// The fourteen words with the number of characters compared: each is found, in either case,
// and masked with four characters whatever its length; the same letters with the last one
// compared changed are not found.
TEST(ProfanityFilter, EveryWordOfTheListAndItsLength) {
    struct Word {
        const char* word;
        const char* masked;  // the word masked, then the blank after it
        const char* near;    // the last letter compared changed
    };
    const Word words[] = {
        {"SHIT", "**** ", "SHIx"},       {"FUCK", "**** ", "FUCx"},
        {"COCK", "**** ", "COCx"},       {"CLIT", "**** ", "CLIx"},
        {"DICK", "**** ", "DICx"},       {"PENIS", "****S ", "PENIx"},
        {"PECKER", "****ER ", "PECKEx"}, {"ASS", "****", "ASx"},
        {"PUSSY", "****Y ", "PUSSx"},    {"CUNT", "**** ", "CUNx"},
        {"LOWJOB", "****OB ", "LOWJOx"}, {"ANAL", "**** ", "ANAx"},
        {"SLUT", "**** ", "SLUx"},       {"TITS", "**** ", "TITx"},
    };
    for (const Word& w : words) {
        const std::string word = w.word, masked = w.masked;
        auto lower = [](std::string text) {
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return text;
        };
        expect_filters({line_with("x " + word + " y"), line_with("x " + masked + "y")});
        expect_filters(
            {line_with("x " + lower(word) + " y"), line_with("x " + lower(masked) + "y")});
        expect_filters({line_with("x " + std::string(w.near) + " y"),
                        line_with("x " + std::string(w.near) + " y")});
    }
}

// Positions 1 to 70 are examined: a word that starts at 70 is found, even one that runs on
// to position 75; one that starts at 71 is not.
TEST(ProfanityFilter, LastPositionIsSeventy) {
    const FilterCase cases[] = {
        {line_with("SHIT", 70), line_with("****", 70)},
        {line_with("PECKER", 70), line_with("****ER", 70)},
        {line_with("ASS", 70), line_with("****", 70)},
        {line_with("ASS", 69), line_with("****", 69)},
        {line_with("TITS", 71), line_with("TITS", 71)},
        {line_with("ASS", 71), line_with("ASS", 71)},
        {line_with("SHIT", 72), line_with("SHIT", 72)},
    };
    for (const FilterCase& c : cases) expect_filters(c);
}

TEST(ProfanityFilter, ReportsWhetherTheLineChanged) {
    std::string clean = line_with("A fine day in the realm");
    std::string dirty = line_with("what a dick");
    EXPECT_FALSE(mask_profanity(clean));
    EXPECT_TRUE(mask_profanity(dirty));
    EXPECT_EQ(dirty, line_with("what a ****"));
}

// The filter against the rule as written on many random lines dense in word fragments,
// short lines and every byte value.
TEST(ProfanityFilter, MatchesTheRuleAsWritten) {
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
        const bool a = mask_profanity(fast), b = testutil::mask_profanity_literal(literal);
        ASSERT_EQ(fast, literal) << line;
        ASSERT_EQ(a, b) << line;
        changed += a;
    }
    EXPECT_GT(changed, 500);  // the lines did hold words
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
    // The percentage is the whole part of progress x 1.315789: 76 gives 99, not 100, and
    // the whole part moves on exactly where the product reaches the next number.
    const std::pair<double, int> percent[] = {
        {38, 49}, {57, 74}, {76, 99}, {75.24, 98}, {75.24005, 99}};
    for (const auto& [progress, shown] : percent)
        EXPECT_EQ(bar_percent(progress), shown) << progress;
    // The pack: one step and half a step a message; after n messages 38 + 76 / n.
    EXPECT_DOUBLE_EQ(pack_progress(1, 4), 28.5);
    EXPECT_DOUBLE_EQ(pack_progress(4, 4), 57);
    EXPECT_DOUBLE_EQ(pack_progress(40, 4), 76);
}

}  // namespace
