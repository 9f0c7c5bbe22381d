// caretaker on a terminal smaller than its 80 x 25 screens: before the menu it says so, and
// goes on at Enter or at once when the window grows to 80 x 25. A terminal that reports no
// size gets no word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/run_program.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using testutil::PaneSize;
using testutil::TmuxSession;

class SmallTerminal : public ::testing::Test {
  protected:
    void start(PaneSize size) {
        ASSERT_TRUE(testutil::tmux_available())
            << "tmux is not installed; the end-to-end tests need it";
        testutil::copy_installation_files(dir.path());
        tmux = std::make_unique<TmuxSession>(std::vector<std::string>{ORVANE_BIN_DIR "/caretaker"},
                                             dir.path(), testutil::utf8_terminal_env(), size);
    }
    // The menu is up: its items are on the screen and the request is gone.
    bool menu_shown() {
        return tmux->wait_until([](const testutil::PaneCapture& p) {
            return p.row_text(11).find("[V]ariables Setup") != std::string::npos &&
                   p.row_text(1).find("caretaker needs") == std::string::npos;
        });
    }

    testutil::TempDir dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(SmallTerminal, At80By24OnlyEnterGoesOn) {
    start({80, 24});
    ASSERT_TRUE(
        tmux->wait_for_text("caretaker needs 80 x 25; this terminal is 80 x 24.\n"
                            "Resize it, or press Enter to go on.\n"))
        << tmux->screen_text();
    // Keys that would mean something in the menu do nothing here; Enter goes on, and the
    // menu then takes the next key as its own. Had any of the first keys reached the menu
    // (Q opens the quit question, P the player editor), the bar would not end on M.
    for (const char* key : {"q", "P", "x", " "}) tmux->send_text(key);
    tmux->send_key("Escape");
    tmux->send_key("Down");
    tmux->send_key("Enter");
    tmux->send_text("6");
    EXPECT_TRUE(tmux->wait_until([](const testutil::PaneCapture& p) {
        return p.row_text(1).find("caretaker needs") == std::string::npos &&
               p.cell(11, 55).bg == 1 && p.cell(11, 31).bg == 0 && p.cell(12, 31).bg == 0;
    })) << tmux->screen_text();
}

TEST_F(SmallTerminal, AResizeTo80By25GoesOnAtOnce) {
    start({80, 24});
    ASSERT_TRUE(tmux->wait_for_text("this terminal is 80 x 24.")) << tmux->screen_text();
    // Still too narrow: the request follows the new size.
    tmux->resize({79, 30});
    ASSERT_TRUE(tmux->wait_for_text("this terminal is 79 x 30.")) << tmux->screen_text();
    tmux->resize({80, 25});
    EXPECT_TRUE(menu_shown()) << tmux->screen_text();
    EXPECT_TRUE(tmux->wait_for_text(" Ver. 2.03 ")) << tmux->screen_text();
}

// Each line of the request fits the width, broken between words.
TEST_F(SmallTerminal, ANarrowTerminalGetsTheRequestInLinesThatFit) {
    start({30, 25});
    EXPECT_TRUE(
        tmux->wait_for_text("caretaker needs 80 x 25; this\n"
                            "terminal is 30 x 25.\n"
                            "Resize it, or press Enter to\n"
                            "go on.\n"))
        << tmux->screen_text();
}

TEST_F(SmallTerminal, At80By25ThereIsNoRequest) {
    start({80, 25});
    EXPECT_TRUE(menu_shown()) << tmux->screen_text();
}

// A caller's size is often unknown or wrong: morvakia asks nothing and goes to its offer.
TEST(SmallTerminalMorvakia, SaysNothing) {
    ASSERT_TRUE(testutil::tmux_available())
        << "tmux is not installed; the end-to-end tests need it";
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::write_file(dir / "player.dat",
                         testutil::character_bytes(testutil::sample_character("HERO")));
    testutil::write_file(dir / "pltoigm.dat", "HERO\r\n");
    TmuxSession s({ORVANE_BIN_DIR "/morvakia"}, dir.path(), testutil::utf8_terminal_env(),
                  {80, 24});
    ASSERT_TRUE(s.wait_for_text("Do you accept the mission")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("needs 80 x 25"), std::string::npos);
}

// Without a terminal (output to a pipe, keys from /dev/null) no size is reported: the menu
// is drawn at once, and the end of input ends the program.
TEST(NoTerminalSize, GetsNoRequest) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    const testutil::RunResult r = testutil::run_program({ORVANE_BIN_DIR "/caretaker"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("caretaker needs"), std::string::npos);
    EXPECT_NE(r.out.find("Ver. 2.03"), std::string::npos);
}

}  // namespace
