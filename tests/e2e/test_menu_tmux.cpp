// The built caretaker in a real terminal emulator (tmux, 80 x 25) in a temporary game
// directory: the main menu as a person sees it, moving the bar, an item that is not built
// yet, and quitting.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
