// The presenter: what it writes, applied to a small reference terminal onto what was shown
// before, must give the model. The reference wraps at once after column 80 (as ANSI-BBS
// terminals do), so a write of the bottom-right cell would scroll it; it also refuses any
// control byte outside an escape sequence, and decodes UTF-8 with the tests' own CP437 table.
// It starts, and is left by a reset, in colours of its own that stand for the terminal's
// defaults (on a light theme dark on white), which no model cell has: a cell the presenter
// leaves in them shows as wrong.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/present.h"
#include "util/reference_screen.h"

namespace {

using kit::Charset;
using kit::Screen;
using kit::Shown;
using Reference = testutil::ReferenceScreen;

// What the terminal should show for a model cell: CP437 control bytes as the glyph in
// UTF-8 (0 as a blank) and as their stand-in in CP437.
unsigned char shown_as(unsigned char ch, Charset charset) {
    if (charset == Charset::cp437) return kit::cp437_stand_in(ch);
    return ch == 0 ? ' ' : ch;
}

void expect_shows(const Reference& ref, const Screen& model, Charset charset) {
    EXPECT_TRUE(ref.faults.empty()) << ref.faults.front();
    EXPECT_FALSE(ref.scrolled);
    EXPECT_FALSE(ref.wrote_bottom_right);
    int wrong = 0;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            if (r == 25 && c == 80) continue;
            kit::Cell want = model.cell(r, c);
            want.ch = shown_as(want.ch, charset);
            kit::Cell got = ref.screen.cell(r, c);
            // A blank's own foreground is unseen; the default one counts as wrong all the same.
            if (want.ch == ' ' && !(got.fg & testutil::reference_default_fg))
                got.fg = (got.fg & 16) | (want.fg & 15);
            if (!(got == want) && wrong++ < 3) ADD_FAILURE() << "cell " << r << "," << c;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ref.screen.row, model.row);
    EXPECT_EQ(ref.screen.col, model.col);
}

void draw(Screen& s, int row, int col, const std::string& text, int fg, int bg) {
    kit::move_to(s, row, col);
    kit::set_colours(s, fg, bg);
    for (char c : text) kit::put_char(s, static_cast<unsigned char>(c));
}

// Every colour, CP437 art, a name holding ESC and other control bytes, both last columns.
Screen busy_model() {
    Screen s;
    for (int fg = 0; fg < 32; ++fg)
        for (int bg = 0; bg < 8; ++bg) draw(s, 1 + fg % 8, 1 + (fg / 8) * 20 + bg, "\xdb", fg, bg);
    draw(s, 10, 5, "\xc9\xcd\xcd\xbb \x82t\x82 \xb0\xb1\xb2 \xff", 4, 0);
    draw(s, 12, 1, std::string("Name\x1b[2J\x1b]0;x\x07\r\n\b\x7f\x00\x01\x1f!", 21), 14, 1);
    draw(s, 24, 71, "0123456789", 15, 4);  // up to column 80
    draw(s, 25, 71, "0123456789", 10, 2);  // up to the bottom-right cell
    kit::move_to(s, 20, 7);
    return s;
}

TEST(Present, FirstFrameClearsThenShowsTheModel) {
    for (Charset charset : {Charset::utf8, Charset::cp437}) {
        Screen model = busy_model();
        Shown shown;
        std::string out = kit::present(shown, model, charset);
        EXPECT_EQ(out.rfind("\x1b[0;37;40m\x1b[2J\x1b[H", 0), 0u);
        Reference ref;
        ref.apply(out, charset);
        expect_shows(ref, model, charset);
        EXPECT_EQ(kit::present(shown, model, charset), "") << "nothing changed";
    }
}

TEST(Present, FirstFrameWritesOnlyCellsThatDifferFromBlank) {
    Screen model;
    draw(model, 3, 4, "ab", 7, 0);
    kit::move_to(model, 3, 6);
    Shown shown;
    EXPECT_EQ(kit::present(shown, model, Charset::utf8), "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[3;4Hab");
}

// Frames of random changes, each presented onto the last: the reference keeps up.
TEST(Present, DiffsOntoWhatWasShownGiveTheModel) {
    for (Charset charset : {Charset::utf8, Charset::cp437}) {
        std::mt19937 random(7);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Screen model = busy_model();
        Shown shown;
        Reference ref;
        for (int frame = 0; frame < 200; ++frame) {
            ref.apply(kit::present(shown, model, charset), charset);
            expect_shows(ref, model, charset);
            if (::testing::Test::HasFailure()) return;
            int changes = 1 + pick(frame % 10 == 0 ? 400 : 12);
            for (int k = 0; k < changes; ++k) {
                std::string text(1 + pick(6), ' ');
                for (char& c : text)
                    c = static_cast<char>(pick(4) == 0 ? pick(256) : 'a' + pick(3));
                draw(model, 1 + pick(25), 1 + pick(80), text, pick(32), pick(8));
            }
            kit::move_to(model, 1 + pick(25), 1 + pick(80));
            if (pick(5) == 0) draw(model, 1 + pick(25), 80, "w", 3, 0);  // wrap pending
        }
    }
}

struct ColourCase {
    int from_fg, from_bg, fg, bg;
    const char* sgr;
};

TEST(Present, SmallestColourChange) {
    const ColourCase cases[] = {
        {7, 0, 7, 0, ""},
        {7, 0, 14, 1, "\x1b[1;33;44m"},
        {14, 1, 6, 1, "\x1b[0;33;44m"},     // bold off needs a reset
        {14, 1, 30, 1, "\x1b[5m"},          // blinking yellow: only blink added
        {30, 1, 14, 1, "\x1b[0;1;33;44m"},  // blink off
        {2, 0, 4, 0, "\x1b[31m"},
        {2, 0, 2, 4, "\x1b[41m"},        // background 4 is red
        {10, 0, 4, 0, "\x1b[0;31;40m"},  // after a reset both colours, even black
        {12, 3, 9, 3, "\x1b[34m"},
    };
    for (const auto& c : cases) {
        Shown shown;
        Screen blank;
        kit::present(shown, blank, Charset::utf8);
        shown.screen.fg = c.from_fg;
        shown.screen.bg = c.from_bg;
        Screen model = blank;
        draw(model, 1, 1, "X", c.fg, c.bg);
        EXPECT_EQ(kit::present(shown, model, Charset::utf8), std::string(c.sgr) + "X")
            << c.from_fg << "/" << c.from_bg << " to " << c.fg << "/" << c.bg;
    }
}

// The foreground of a blank cannot be seen: it is neither compared nor set. Blink is, as
// some BBS terminals draw it as a bright background.
TEST(Present, BlanksNeedOnlyTheirBackground) {
    Shown shown;
    Screen model;
    draw(model, 1, 1, "  ", 12, 0);
    kit::move_to(model, 1, 1);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8), "\x1b[0;37;40m\x1b[2J\x1b[H");
    draw(model, 1, 1, "Y", 14, 0);
    draw(model, 1, 2, " ", 2, 1);
    draw(model, 1, 3, " ", 18, 1);
    draw(model, 1, 4, " ", 2, 1);
    kit::move_to(model, 1, 5);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8),
              "\x1b[1;33mY\x1b[44m \x1b[5m \x1b[0;32;44m ");
}

TEST(Present, ShortGapRewrittenLongGapJumped) {
    Shown shown;
    Screen model;
    kit::present(shown, model, Charset::utf8);
    draw(model, 1, 1, "A", 7, 0);
    draw(model, 1, 4, "B", 7, 0);
    draw(model, 1, 30, "C", 7, 0);
    draw(model, 2, 1, "D", 7, 0);
    // Two blanks rewritten (2 bytes) cost less than ESC[1;4H (6); the gap to column 30 does not.
    EXPECT_EQ(kit::present(shown, model, Charset::utf8), "A  B\x1b[1;30HC\x1b[2HD");
}

TEST(Present, CursorEndsOnTheModelsCursorEvenWithAWrapPending) {
    Shown shown;
    Screen model;
    kit::present(shown, model, Charset::utf8);
    draw(model, 5, 79, "xy", 7, 0);
    ASSERT_TRUE(model.wrap_pending);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8), "\x1b[5;79Hxy\x1b[5;80H");
    draw(model, 25, 80, "z", 7, 0);  // the bottom-right cell is never written
    kit::move_to(model, 25, 80);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8), "\x1b[25;80H");
}

// One changed run: one move, one colour change from the last pen (10 on 2, the last cell
// written), the four glyphs, and the cursor put back.
TEST(Present, OneChangedRunIsOneMoveOneColourAndItsGlyphs) {
    Shown shown;
    Screen model = busy_model();
    kit::present(shown, model, Charset::utf8);
    draw(model, 11, 30, "\xc9\xcd\xcd\xbb", 14, 1);
    kit::move_to(model, 11, 30);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8),
              "\x1b[11;30H\x1b[33;44m\u2554\u2550\u2550\u2557\x1b[11;30H");
}

}  // namespace
