// The colour code printed into the model: characters drawn, their colours, the cursor after.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kit/console.h"

namespace {

// The runs follow one another from column 1, and their counts must add up to the length of the
// drawn text.
struct ColourRun {
    int count, fg, bg;
};

struct Case {
    const char* name;
    std::string text;
    // Chooses print_highlighted, whose markers set background 1, over print_coloured, whose
    // markers set background 0.
    bool highlighted;
    std::string drawn;            // what appears from row 5, column 1
    std::vector<ColourRun> runs;  // colours of the drawn characters, in order
    int row_after, col_after;
};

// No marker yields background 6, so a character in these colours shows that no marker had taken
// effect before it.
constexpr int start_fg = 13, start_bg = 6;  // colours in force before the call

// "║" in CP437.
const std::string bar = "\xBA";

// The digit after ~ is the colour itself, ^ adds 10 and @ adds 16, so ^5 gives 15 and @9 gives 25.
// Any other character in the digit's place is consumed and counts as 0: "~~1" draws "1" in colour
// 0. A marker with nothing after it is drawn as it is. A | inside the text vanishes together with
// the next character, while one at the end moves to the next row. When highlighted, foreground 1
// becomes 0, as it would not show on background 1.
const std::vector<Case> cases = {
    {"empty string", "", false, "", {}, 5, 1},
    {"lone tilde", "~", false, "~", {{1, start_fg, start_bg}}, 5, 2},
    {"lone caret", "^", false, "^", {{1, start_fg, start_bg}}, 5, 2},
    {"lone at", "@", false, "@", {{1, start_fg, start_bg}}, 5, 2},
    {"marker last", "ab~", false, "ab~", {{3, start_fg, start_bg}}, 5, 4},
    {"marker on letter", "~xA", false, "A", {{1, 0, 0}}, 5, 2},
    {"marker on marker", "~~1", false, "1", {{1, 0, 0}}, 5, 2},
    {"bright digits", "^5a^6b^9c", false, "abc", {{1, 15, 0}, {1, 16, 0}, {1, 19, 0}}, 5, 4},
    {"blinking", "@0a@9b", false, "ab", {{1, 16, 0}, {1, 25, 0}}, 5, 3},
    {"mark inside drops next", "ab|cd", false, "abd", {{3, start_fg, start_bg}}, 5, 4},
    {"double final mark", "ab||", false, "ab", {{2, start_fg, start_bg}}, 6, 1},
    {"final mark", "ab|", false, "ab", {{2, start_fg, start_bg}}, 6, 1},
    {"black on black", "~0hid", false, "hid", {{3, 0, 0}}, 5, 4},
    {"text before the first marker",
     "     ^0* * * ~2NOW RESETTING GAME DATA FILES ^0* * *   ",
     false,
     "     * * * NOW RESETTING GAME DATA FILES * * *   ",
     {{5, start_fg, start_bg}, {6, 10, 0}, {30, 2, 0}, {8, 10, 0}},
     5,
     50},
    {"menu row",
     "~4  " + bar + " [^0V~4]~2ariables Setup        ~4[^0P~4]~2layer Editor         " +
         "~4[^0M~4]~2ail editor/maint     ~4" + bar,
     false,
     "  " + bar + " [V]ariables Setup        [P]layer Editor         [M]ail editor/maint     " +
         bar,
     {{5, 4, 0},
      {1, 10, 0},
      {1, 4, 0},
      {22, 2, 0},
      {1, 4, 0},
      {1, 10, 0},
      {1, 4, 0},
      {21, 2, 0},
      {1, 4, 0},
      {1, 10, 0},
      {1, 4, 0},
      {21, 2, 0},
      {1, 4, 0}},
     5,
     79},
    {"reset prompt",
     "~2     Do You Want To ^0RESET~2 The Game  ~1[^0y~2/^0N~1]~2? ",
     false,
     "     Do You Want To RESET The Game  [y/N]? ",
     {{20, 2, 0},
      {5, 10, 0},
      {11, 2, 0},
      {1, 1, 0},
      {1, 10, 0},
      {1, 2, 0},
      {1, 10, 0},
      {1, 1, 0},
      {2, 2, 0}},
     5,
     44},
    {"reset prompt highlighted",
     "~2     Do You Want To ^0RESET~2 The Game  ~1[^0y~2/^0N~1]~2? ",
     true,
     "     Do You Want To RESET The Game  [y/N]? ",
     {{20, 2, 1},
      {5, 10, 1},
      {11, 2, 1},
      {1, 0, 1},
      {1, 10, 1},
      {1, 2, 1},
      {1, 10, 1},
      {1, 0, 1},
      {2, 2, 1}},
     5,
     44},
    {"highlight keeps light cyan",
     "^1a@1b~1c",
     true,
     "abc",
     {{1, 11, 1}, {1, 16, 1}, {1, 0, 1}},
     5,
     4},
    {"damage line", "~2damage.|", false, "damage.", {{7, 2, 0}}, 6, 1},
    {"missed line", "~1[~5Missed~1]|", false, "[Missed]", {{1, 1, 0}, {6, 5, 0}, {1, 1, 0}}, 6, 1},
};

// A case shows as its name (in test names and failure messages), not as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ColourCode : public testing::TestWithParam<Case> {};

TEST_P(ColourCode, DrawsTheTextInItsColours) {
    const Case& c = GetParam();
    // The screen is one global that the print functions draw into, so each case starts from a
    // fresh one.
    kit::screen = kit::Screen{};
    kit::move_to(kit::screen, 5, 1);
    kit::set_colours(kit::screen, start_fg, start_bg);
    if (c.highlighted) {
        kit::print_highlighted(c.text);
    } else {
        kit::print_coloured(c.text);
    }
    EXPECT_EQ(kit::screen.row_text(5).substr(0, c.drawn.size()), c.drawn);
    // The rest of the row must be blank, so a marker that was drawn by mistake after the text is
    // caught too.
    EXPECT_EQ(kit::screen.row_text(5).substr(c.drawn.size()),
              std::string(80 - c.drawn.size(), ' '));
    // The column carries on from run to run, so each run begins where the one before ended.
    int col = 1;
    for (const ColourRun& run : c.runs) {
        for (int i = 0; i < run.count; ++i, ++col) {
            EXPECT_EQ(kit::screen.cell(5, col).fg, run.fg) << "column " << col;
            EXPECT_EQ(kit::screen.cell(5, col).bg, run.bg) << "column " << col;
        }
    }
    // Guards the table itself: in the menu row the counts add up to 78, the length of its text,
    // and the cursor ends in column 79. A run left out would otherwise leave characters unchecked.
    EXPECT_EQ(col - 1, static_cast<int>(c.drawn.size()));
    EXPECT_EQ(kit::screen.row, c.row_after);
    EXPECT_EQ(kit::screen.col, c.col_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourCode, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "menu row" becomes menu_row. Names must stay unique after that: two
                             // that differ only in punctuation would clash.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Colours are not put back after a call, so the next text drawn without a marker continues in
// them.
TEST(ColourCode, LeavesTheLastColoursInForce) {
    kit::screen = kit::Screen{};
    kit::print_highlighted("~4red");
    EXPECT_EQ(kit::screen.fg, 4);
    EXPECT_EQ(kit::screen.bg, 1);
}

// Row 25 is the last, so the final | scrolls the picture up: the text moves to row 24 and the
// cursor stays on row 25, in column 1.
TEST(ColourCode, EndsTheLineOnRow25ByScrolling) {
    kit::screen = kit::Screen{};
    kit::move_to(kit::screen, 25, 1);
    kit::print_coloured("~2last|");
    EXPECT_EQ(kit::screen.row_text(24).substr(0, 4), "last");
    EXPECT_EQ(kit::screen.row, 25);
    EXPECT_EQ(kit::screen.col, 1);
}

// The start of a display string that draws at most so many cells: colour codes take none,
// and the cut never ends in the line mark that would end the line.
TEST(ColourCode, CutToCellsCountsOnlyDrawnCharacters) {
    const struct {
        const char* text;
        int cells;
        const char* cut;
    } cases[] = {
        {"abcdef", 3, "abc"},   {"ab", 5, "ab"}, {"~5ab^3cd", 3, "~5ab^3c"},
        {"ab~5", 2, "ab~5"},     // a code after the last cell is harmless
        {"ab~", 3, "ab~"},       // a marker in the last place is a character
        {"ab|xcd", 3, "ab|xc"},  // a line mark drops itself and the next character
        {"abc|", 5, "abc"},      // the final line mark is left out
        {"abc|", 3, "abc"},     {"", 4, ""},     {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::cut_to_cells(c.text, c.cells), c.cut) << c.text;
}

}  // namespace
