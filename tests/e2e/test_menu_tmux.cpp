// The built caretaker in a real terminal emulator (tmux, 80 x 25) in a temporary game
// directory: the main menu as a person sees it, moving the bar, a hot letter, and quitting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using testutil::PaneCapture;
using testutil::TmuxSession;

// The harness itself, against a shell command whose output we know.
TEST(TmuxHarness, ReadsTextColoursAndExitStatus) {
    ASSERT_TRUE(testutil::tmux_available())
        << "tmux is not installed; the end-to-end tests need it";
    testutil::TempDir dir;
    TmuxSession s({"sh", "-c",
                   "printf '\\033[0;1;31;44mAB\\033[0;32mcd\\033[5;1;30mX\\033[0m\\r\\n"
                   "\\033[3;5H\\033[36m\\342\\225\\221\\033[0m'; read k; exit 3"},
                  dir.path());
    ASSERT_TRUE(s.wait_for_text("ABcdX"));
    PaneCapture p = s.capture();
    EXPECT_EQ(p.text(1, 1, 6), "ABcdX ");
    EXPECT_EQ(p.cell(1, 1).fg, 12);  // bold red arrives as light red
    EXPECT_EQ(p.cell(1, 2).bg, 1);   // ANSI 44 is the console's blue
    EXPECT_EQ(p.cell(1, 3).fg, 2);
    EXPECT_EQ(p.cell(1, 3).bg, 0);
    EXPECT_EQ(p.cell(1, 5).fg, 8 + 16);  // blinking dark grey
    EXPECT_EQ(p.cell(3, 5).ch, "║");     // the colour carries over the unchanged line end
    EXPECT_EQ(p.cell(3, 5).fg, 3);
    EXPECT_EQ(p.cell(25, 80).ch, " ");
    EXPECT_FALSE(s.ended());
    EXPECT_EQ(s.exit_status(), std::nullopt);
    s.send_text("x");
    s.send_key("Enter");
    ASSERT_TRUE(s.wait_for_end());
    EXPECT_EQ(s.exit_status(), 3);
}

constexpr int blue = 1, green = 2, red = 4, light_green = 10, bright_white = 15;

// caretaker in a fresh game directory made from the installation files.
class MenuInTmux : public ::testing::Test {
  protected:
    void SetUp() override { start(); }

    // A fresh caretaker with the bar on P.
    void start() {
        ASSERT_TRUE(testutil::tmux_available())
            << "tmux is not installed; the end-to-end tests need it";
        testutil::copy_installation_files(dir.path());
        std::vector<std::string> env = testutil::utf8_terminal_env();
        env.push_back("ORVANE_CONTACT=sysop@orvane.test");
        env.push_back("ORVANE_SUPPORT_BBS=The Keep, node 2");
        tmux = std::make_unique<TmuxSession>(std::vector<std::string>{ORVANE_BIN_DIR "/caretaker"},
                                             dir.path(), env);
        ASSERT_TRUE(tmux->wait_for_text(" Ver. 2.03 ")) << tmux->screen_text();
    }

    // The highlight bar covers exactly `width` cells from (row, col).
    bool bar_on(int row, int col, int width) {
        return tmux->wait_until([&](const PaneCapture& p) {
            for (int c = col; c < col + width; ++c)
                if (p.cell(row, c).bg != blue) return false;
            return p.cell(row, col - 1).bg == 0 && p.cell(row, col + width).bg == 0;
        });
    }
    // Nothing of rows 11-17 is on blue but the `width` cells from (row, col).
    static bool only_bar(const PaneCapture& p, int row, int col, int width) {
        for (int r = 11; r <= 17; ++r)
            for (int c = 1; c <= 80; ++c) {
                bool in_bar = r == row && c >= col && c < col + width;
                if ((p.cell(r, c).bg == blue) != in_bar) return false;
            }
        return true;
    }

    testutil::TempDir dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(MenuInTmux, ShowsTheSevenMenuRowsInTheirColours) {
    const char* const rows[7] = {
        "  ║ [V]ariables Setup        [P]layer Editor         [M]ail editor/maint     ║  ",
        "  ║ [I]gm Setup              [S]ysop's Bunch Editor  [N]ews editor/maint     ║  ",
        "  ║                          [R]uling Monster Editor [W]all editor/maint     ║  ",
        "  ║ [D]ungeon Setup          [E]nc. Monsters Editor                          ║  ",
        "  ║                          [T]own Events Editor                            ║  ",
        "  ║                                                                          ║  ",
        "  ║                            [Q]uit Program                                ║  ",
    };
    ASSERT_TRUE(bar_on(11, 30, 23));
    PaneCapture p = tmux->capture();
    for (int r = 11; r <= 17; ++r) {
        EXPECT_EQ(p.row_text(r), rows[r - 11]) << "row " << r;
        EXPECT_EQ(p.cell(r, 3).fg, red) << "row " << r;
        EXPECT_EQ(p.cell(r, 78).fg, red) << "row " << r;
    }
    // The box of menu1.ans closes around the rows.
    EXPECT_EQ(p.text(10, 3, 1) + p.text(10, 78, 1), "╔╗");
    EXPECT_EQ(p.text(18, 3, 1) + p.text(18, 78, 1), "╚╝");

    struct Expected {
        int row, col, fg, bg;
    };
    const Expected cells[] = {
        {11, 5, red, 0},
        {11, 6, light_green, 0},
        {11, 7, red, 0},
        {11, 8, green, 0},
        {12, 55, light_green, 0},
        {17, 33, light_green, 0},
        {17, 35, green, 0},
        // the bar: the item's own colours on blue
        {11, 30, red, blue},
        {11, 31, light_green, blue},
        {11, 33, green, blue},
        {11, 52, green, blue},
        {11, 53, green, 0},
    };
    for (const Expected& e : cells) {
        EXPECT_EQ(p.cell(e.row, e.col).fg, e.fg) << "row " << e.row << " column " << e.col;
        EXPECT_EQ(p.cell(e.row, e.col).bg, e.bg) << "row " << e.row << " column " << e.col;
    }
    EXPECT_TRUE(only_bar(p, 11, 30, 23));

    EXPECT_EQ(p.text(24, 34, 11), " Ver. 2.03 ");
    for (int c = 34; c <= 44; ++c) {
        EXPECT_EQ(p.cell(24, c).fg, light_green) << "column " << c;
        EXPECT_EQ(p.cell(24, c).bg, blue) << "column " << c;
    }
}

TEST_F(MenuInTmux, KeypadDigitAndCursorKeyMoveTheBar) {
    struct Case {
        bool literal;
        const char* key;
        int row, col, width;
    };
    const Case cases[] = {
        {true, "6", 11, 54, 23},      // keypad right: P to M
        {false, "Down", 12, 30, 23},  // cursor key down: P to S
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (&c != &cases[0]) start();
        ASSERT_TRUE(bar_on(11, 30, 23));
        c.literal ? tmux->send_text(c.key) : tmux->send_key(c.key);
        ASSERT_TRUE(bar_on(c.row, c.col, c.width)) << tmux->screen_text();
        EXPECT_TRUE(only_bar(tmux->capture(), c.row, c.col, c.width));
    }
}

TEST_F(MenuInTmux, HotLetterVShowsItsScreenAndComesBackWithTheBarInPlace) {
    testutil::write_file(dir / "sysop.dat", " 20 \r\n");
    tmux->send_text("6");
    ASSERT_TRUE(bar_on(11, 54, 23));
    tmux->send_text("v");
    ASSERT_TRUE(tmux->wait_for_text("Do You Want To RESET The Game")) << tmux->screen_text();
    PaneCapture p = tmux->capture();
    EXPECT_EQ(p.text(8, 26, 32), "        SYSOP  VARIABLES        ");
    EXPECT_EQ(p.text(10, 6, 38), "Do You Want To RESET The Game  [y/N]? ");
    EXPECT_EQ(p.cell(10, 6).fg, green);
    EXPECT_EQ(p.cell(10, 21).fg, light_green);  // "RESET"
    EXPECT_EQ(p.cell(10, 37).fg, blue);         // "["
    tmux->send_text("n");
    ASSERT_TRUE(tmux->wait_for_text("The current setting for number of moves per day is  >> 20 <<"))
        << tmux->screen_text();
    EXPECT_EQ(tmux->capture().text(12, 6, 41), "Do you want to change the setting (y/N) ?");
    tmux->send_text("n");
    // Back on the menu with the bar still on M: keypad "2" goes on from M to N (from V it
    // would reach I).
    ASSERT_TRUE(bar_on(11, 54, 23)) << tmux->screen_text();
    tmux->send_text("2");
    ASSERT_TRUE(bar_on(12, 54, 23)) << tmux->screen_text();
    EXPECT_TRUE(only_bar(tmux->capture(), 12, 54, 23));
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 20 \r\n");
    EXPECT_FALSE(tmux->ended());
}

TEST_F(MenuInTmux, QuitAskedTwiceThenTheContactScreenAndAnyKeyEnds) {
    const std::string question = "Are you sure you want to quit (y/N) ?";
    tmux->send_text("Q");
    ASSERT_TRUE(tmux->wait_for_text(question)) << tmux->screen_text();
    PaneCapture p = tmux->capture();
    EXPECT_EQ(p.text(8, 26, 32), "              QUIT              ");
    EXPECT_EQ(p.cell(8, 40).fg, bright_white);
    EXPECT_EQ(p.cell(8, 40).bg, red);
    EXPECT_EQ(p.text(10, 6, 37), question);

    tmux->send_text("n");
    ASSERT_TRUE(tmux->wait_until([](const PaneCapture& s) {
        return s.text(11, 5, 5) == "[V]ar" && s.text(24, 34, 11) == " Ver. 2.03 ";
    })) << tmux->screen_text();
    ASSERT_TRUE(bar_on(11, 30, 23));

    tmux->send_text("Q");
    ASSERT_TRUE(tmux->wait_for_text(question));
    tmux->send_text("y");
    ASSERT_TRUE(tmux->wait_for_text("Have a problem, comment or suggestion about Orvane?"))
        << tmux->screen_text();
    p = tmux->capture();
    const std::string separator =
        "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
    EXPECT_EQ(p.text(15, 6, 51), "Have a problem, comment or suggestion about Orvane?");
    EXPECT_EQ(p.text(16, 6, 64), separator);
    EXPECT_EQ(p.text(17, 6, 48), "Programmers Internet Address:  sysop@orvane.test");
    EXPECT_EQ(p.text(18, 6, 47), "Support BBS                 :  The Keep, node 2");
    EXPECT_EQ(p.text(19, 6, 64), separator);
    EXPECT_EQ(p.cell(17, 6).fg, green);
    EXPECT_EQ(p.cell(17, 37).fg, bright_white);
    EXPECT_FALSE(tmux->ended());  // waits for one more key

    tmux->send_text("x");
    ASSERT_TRUE(tmux->wait_for_end()) << tmux->screen_text();
    EXPECT_EQ(tmux->exit_status(), 0);
    // The contact screen stays as it was: leaving does not scroll it.
    PaneCapture after = tmux->capture();
    EXPECT_EQ(after.text(8, 26, 32), "              QUIT              ");
    EXPECT_EQ(after.text(15, 6, 51), "Have a problem, comment or suggestion about Orvane?");
    EXPECT_EQ(after.text(17, 6, 48), "Programmers Internet Address:  sysop@orvane.test");
    EXPECT_EQ(after.text(19, 6, 64), separator);
}

}  // namespace
