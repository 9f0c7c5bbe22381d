// The message editors of the built caretaker in a real terminal emulator (tmux, 80 x 25):
// a news line added, the wall filtered and the mail packed, then the bytes of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/text_line.h"
#include "util/day_files.h"
#include "util/record_bytes.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using testutil::PaneCapture;

// Pads the text to a 75-byte record. The text must not be longer than 75 bytes: the subtraction is
// unsigned and would wrap to a huge count, making std::string throw.
std::string line(const std::string& text) {
    return text + std::string(75 - text.size(), ' ');
}

// To at 0, From at 25, the first of the six text lines at 50, the other five blank.
std::string mail(const std::string& to, const std::string& from) {
    // The four fields fill the record exactly: 25 + 25 + 75 + 375 = 500, where 375 is five lines
    // of 75.
    return testutil::RecordBytes(500)
        .text(0, 25, to)
        .text(25, 25, from)
        .text(50, 75, "Hello from " + from)
        .text(125, 375, "");
}

// Goes through three editors in one session, returning to the main menu between them, and compares
// the files only once the program has ended.
TEST(MessagesInTmux, AddNewsFilterWallPackMail) {
    ASSERT_TRUE(testutil::tmux_available())
        << "tmux is not installed; the end-to-end tests need it";
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::write_file(dir / "wall.dat",
                         line("-you ass!") + line("-a fine day") + line("-Shit happens"));
    // The second message has no To and the third no From. Packing must drop only the second, so an
    // empty From alone does not mark a message as deleted.
    testutil::write_file(dir / "mail.dat", mail("ANN", "BOB") + mail("", "CY") + mail("DI", ""));
    testutil::TmuxSession s({ORVANE_BIN_DIR "/caretaker"}, dir.path(),
                            testutil::utf8_terminal_env());
    ASSERT_TRUE(s.wait_for_text(" Ver. 2.03 ")) << s.screen_text();
    const std::string today = testutil::today_day_file();

    s.send_text("n");
    ASSERT_TRUE(s.wait_for_text("NEWS  EDITOR/MAINTENANCE")) << s.screen_text();
    s.send_text("A");
    ASSERT_TRUE(s.wait_for_text("Enter New Event text (20 characters minimum)"));
    s.send_text("The dragon sleeps under the hill");
    s.send_key("Enter");
    // The editor puts "> " before the typed text, so the 32 characters typed take 34 cells. The
    // new line is also the highlighted one.
    ASSERT_TRUE(s.wait_until([](const PaneCapture& p) {
        return p.text(10, 3, 34) == "> The dragon sleeps under the hill" && p.cell(10, 3).bg == 1;
    })) << s.screen_text();
    EXPECT_EQ(s.capture().cell(10, 3).fg, 14);
    s.send_text("x");
    ASSERT_TRUE(s.wait_for_text(" Ver. 2.03 "));

    s.send_text("w");
    ASSERT_TRUE(s.wait_for_text("WALL  EDITOR/MAINTENANCE")) << s.screen_text();
    s.send_text("F");
    ASSERT_TRUE(s.wait_for_text("DONE")) << s.screen_text();
    PaneCapture p = s.capture();
    EXPECT_EQ(p.text(23, 38, 7), " 100 % ");
    EXPECT_EQ(p.text(22, 2, 3), "┌──");
    EXPECT_EQ(p.cell(23, 60).bg, 4);
    // The finished progress box waits for a key before the list is drawn again.
    s.send_text(" ");
    ASSERT_TRUE(s.wait_for_text("-you ****")) << s.screen_text();
    s.send_text("x");
    ASSERT_TRUE(s.wait_for_text(" Ver. 2.03 "));

    s.send_text("m");
    ASSERT_TRUE(s.wait_for_text(" 3 Messages")) << s.screen_text();
    // The width is in cells: "»" is two bytes in UTF-8 but one cell.
    EXPECT_EQ(s.capture().text(10, 4, 11), "To»  ANN   ");
    s.send_text("p");
    ASSERT_TRUE(s.wait_for_text("DONE")) << s.screen_text();
    EXPECT_EQ(s.capture().text(23, 38, 6), " 100 %");
    s.send_text(" ");
    ASSERT_TRUE(s.wait_for_text(" 2 Messages")) << s.screen_text();
    s.send_text("x");
    ASSERT_TRUE(s.wait_for_text(" Ver. 2.03 "));
    s.send_text("q");
    ASSERT_TRUE(s.wait_for_text("Are you sure you want to quit (y/N) ?"));
    s.send_text("y");
    ASSERT_TRUE(s.wait_for_text("Have a problem"));
    s.send_text(" ");
    ASSERT_TRUE(s.wait_for_end());
    EXPECT_EQ(s.exit_status(), 0);

    EXPECT_EQ(testutil::read_file(dir / today), line("> The dragon sleeps under the hill"));
    // Each masked word keeps its length, and case does not matter: "ass!" becomes four stars with
    // its "!", "Shit" four as well. The line between them is untouched.
    EXPECT_EQ(testutil::read_file(dir / "wall.dat"),
              line("-you ****") + line("-a fine day") + line("-**** happens"));
    EXPECT_EQ(testutil::read_file(dir / "mail.dat"), mail("ANN", "BOB") + mail("DI", ""));
    // No temporary mail file may be left behind after packing.
    EXPECT_FALSE(std::filesystem::exists(dir / "tmail.tmp"));
}

}  // namespace
