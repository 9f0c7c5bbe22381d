// The presenter: what it writes, applied to a small reference terminal onto what was shown
// before, must give the model. The reference wraps at once after column 80 (as ANSI-BBS
// terminals do), so a write of the bottom-right cell would scroll it; it also refuses any
// control byte outside an escape sequence. It starts, and is left by a reset, in colours of
// its own that stand for the terminal's defaults (on a light theme dark on white), which no
// model cell has: a cell the presenter leaves in them shows as wrong.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/present.h"

namespace {

using kit::Charset;
using kit::Screen;
using kit::Shown;

// ANSI colour order back to PC colour numbers (the same swap both ways).
constexpr int pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal's default colours: outside the model's foregrounds 0..31 and backgrounds 0..7.
constexpr int default_fg = 64, default_bg = 8;

struct Reference {
    Reference() {
        screen.cells.fill(kit::Cell{'?', default_fg, default_bg});
        screen.fg = default_fg;
        screen.bg = default_bg;
    }
    Screen screen;  // cells, cursor, and pen (fg with 8 bold, 16 blink)
    bool scrolled = false;
    bool wrote_bottom_right = false;
    std::vector<std::string> faults;

    void sgr(const std::vector<int>& params) {
        for (int p : params) {
            if (p == 0) {
                screen.fg = default_fg;
                screen.bg = default_bg;
            } else if (p == 1) {
                screen.fg |= 8;
            } else if (p == 5) {
                screen.fg |= 16;
            } else if (p >= 30 && p <= 37) {
                screen.fg = (screen.fg & 24) | pc_colour[p - 30];
            } else if (p >= 40 && p <= 47) {
                screen.bg = pc_colour[p - 40];
            } else {
                faults.push_back("SGR " + std::to_string(p));
            }
        }
    }

    void print(unsigned char ch) {
        if (screen.row == 25 && screen.col == 80) wrote_bottom_right = true;
        screen.cell(screen.row, screen.col) = kit::Cell{ch, static_cast<unsigned char>(screen.fg),
                                                        static_cast<unsigned char>(screen.bg)};
        if (++screen.col > 80) {
            screen.col = 1;
            if (screen.row == 25) {
                scrolled = true;
            } else {
                ++screen.row;
            }
        }
    }

    void apply(const std::string& bytes, Charset charset) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 27) {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                    faults.push_back("bare ESC");
                    continue;
                }
                std::vector<int> params{0};
                bool any = false;
                size_t j = i + 2;
                for (; j < bytes.size(); ++j) {
                    char c = bytes[j];
                    if (c >= '0' && c <= '9') {
                        params.back() = params.back() * 10 + (c - '0');
                        any = true;
                    } else if (c == ';') {
                        params.push_back(0);
                    } else {
                        break;
                    }
                }
                char final = j < bytes.size() ? bytes[j] : '\0';
                if (final == 'H') {
                    screen.row = params.size() > 0 && params[0] ? params[0] : 1;
                    screen.col = params.size() > 1 && params[1] ? params[1] : 1;
                } else if (final == 'm') {
                    sgr(params);
                } else if (final == 'J' && any && params[0] == 2) {
                    // A clear fills the screen in the colours in force.
                    screen.cells.fill(kit::Cell{' ', static_cast<unsigned char>(screen.fg),
                                                static_cast<unsigned char>(screen.bg)});
                    if (bytes.compare(j + 1, 3, "\x1b[H") != 0) faults.push_back("2J without H");
                } else {
                    faults.push_back(std::string("CSI ") + final);
                }
                i = j;
            } else if (b < 32 || b == 127) {
                faults.push_back("control byte " + std::to_string(b));
            } else if (charset == Charset::cp437 || b < 128) {
                print(b);
            } else {
                int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                char32_t cp = b & (0x7F >> length);
                for (int k = 1; k < length; ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
                i += length - 1;
                auto ch = kit::unicode_to_cp437(cp);
                if (!ch) faults.push_back("unknown glyph");
                print(ch.value_or('?'));
            }
        }
    }
};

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
            if (want.ch == ' ' && !(got.fg & default_fg)) got.fg = (got.fg & 16) | (want.fg & 15);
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
    size_t least = kit::least_cost(shown, model, Charset::utf8);
    std::string out = kit::present(shown, model, Charset::utf8);
    EXPECT_EQ(out, "A  B\x1b[1;30HC\x1b[2HD");
    EXPECT_EQ(least, out.size() + std::string("\x1b[1;4H").size() - 2);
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

TEST(Present, LeastCostOfOneChangedRunIsWhatIsWritten) {
    Shown shown;
    Screen model = busy_model();
    kit::present(shown, model, Charset::utf8);
    draw(model, 11, 30, "\xc9\xcd\xcd\xbb", 14, 1);
    kit::move_to(model, 11, 30);
    size_t least = kit::least_cost(shown, model, Charset::utf8);
    EXPECT_EQ(kit::present(shown, model, Charset::utf8).size(), least);
}

}  // namespace
