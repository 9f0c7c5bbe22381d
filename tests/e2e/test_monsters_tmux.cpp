// The built caretaker in a real terminal emulator (tmux, 80 x 25) in a temporary game
// directory: a monster's hit points changed in the ruling editor and an encountered monster
// added, checked on the screen and in the bytes of the files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/monster.h"
#include "util/monster_files.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using testutil::PaneCapture;
using testutil::TmuxSession;

// Writes both monster files before caretaker starts and keeps the same records as members, so that
// tests can build the expected bytes from them.
class MonstersInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testutil::tmux_available())
            << "tmux is not installed; the end-to-end tests need it";
        testutil::copy_installation_files(dir.path());
        testutil::write_monsters(dir / "monster.dat", ruling);
        testutil::write_monsters(dir / "emonster.dat", encountered);
        tmux = std::make_unique<TmuxSession>(std::vector<std::string>{ORVANE_BIN_DIR "/caretaker"},
                                             dir.path(), testutil::utf8_terminal_env());
        ASSERT_TRUE(tmux->wait_for_text(" Ver. 2.03 ")) << tmux->screen_text();
    }

    // Waits until the text stands at (row, col).
    bool shows(int row, int col, const std::string& text) {
        // The width is the byte count, which equals the number of cells only for ASCII text;
        // anything else needs its characters counted.
        return tmux->wait_until([&](const PaneCapture& p) {
            return p.text(row, col, static_cast<int>(text.size())) == text;
        });
    }

    // Must be called on the main menu. It waits for each screen before sending the next key, and
    // the last key only dismisses the contact screen.
    void quit() {
        tmux->send_text("q");
        ASSERT_TRUE(tmux->wait_for_text("Are you sure you want to quit")) << tmux->screen_text();
        tmux->send_text("y");
        ASSERT_TRUE(tmux->wait_for_text("Have a problem")) << tmux->screen_text();
        tmux->send_text("x");
        ASSERT_TRUE(tmux->wait_for_end());
        EXPECT_EQ(tmux->exit_status(), 0);
    }

    const std::vector<records::Monster> ruling = {testutil::sample_monster("Dread Wyrm", 1),
                                                  testutil::sample_monster("Lich Queen", 2)};
    const std::vector<records::Monster> encountered = testutil::numbered_monsters(3);
    testutil::TempDir dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(MonstersInTmux, HitPointsOfARulingMonsterChange) {
    tmux->send_text("r");
    ASSERT_TRUE(shows(8, 26, "     RULING MONSTER  EDITOR     ")) << tmux->screen_text();
    ASSERT_TRUE(shows(11, 30, " Lich Queen "));
    tmux->send_key("Down");
    // The second monster is in row 11; its blue background shows that the highlight has arrived
    // before Enter opens the record.
    ASSERT_TRUE(tmux->wait_until([](const PaneCapture& p) { return p.cell(11, 31).bg == 1; }))
        << tmux->screen_text();
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 58, " Lich Queen")) << tmux->screen_text();
    EXPECT_EQ(tmux->capture().text(11, 4, 14), "HitPts : 102  ");
    // Moves from Level in row 10 to HitPts in row 11.
    tmux->send_key("Down");
    tmux->send_key("Enter");  // the value window opens on 102: 102 to 502
    // The window has nine rows, 10 to 18, in steps of 50: 102 + 8 * 50 = 502. Two moves down from
    // 102 therefore choose 202.
    ASSERT_TRUE(shows(18, 58, "    502 Hit Points")) << tmux->screen_text();
    tmux->send_text("22");
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(11, 4, "HitPts : 202  ")) << tmux->screen_text();

    // Only the four bytes at offset 24 of the second record may differ from what SetUp wrote.
    std::vector<std::string> expected = {testutil::monster_bytes(ruling[0]),
                                         testutil::monster_bytes(ruling[1])};
    testutil::put_le32(expected[1], 24, 202);  // HitPts
    // Checked with the record still open: the change is on disk as soon as the value is chosen,
    // and leaving the editor must not alter it again.
    EXPECT_EQ(testutil::monster_records(dir / "monster.dat"), expected);

    tmux->send_text("x");
    ASSERT_TRUE(shows(22, 19, " ENTER  to Edit     (X) to exit to Main Menu"));
    tmux->send_text("x");
    ASSERT_TRUE(shows(24, 34, " Ver. 2.03 "));
    quit();
    EXPECT_EQ(testutil::monster_records(dir / "monster.dat"), expected);
}

// With 20 ruling monsters the highlight goes on below the fifth row at the end of the file,
// so the last record is reached with the cursor key and edited.
TEST_F(MonstersInTmux, TheLastOfTwentyRulingMonstersIsReached) {
    const std::vector<records::Monster> twenty = testutil::numbered_monsters(20);
    // Replaces the two records from SetUp before the editor is opened, which is when the new ones
    // have to be picked up.
    testutil::write_monsters(dir / "monster.dat", twenty);
    tmux->send_text("r");
    ASSERT_TRUE(shows(8, 26, "     RULING MONSTER  EDITOR     ")) << tmux->screen_text();
    // 19 moves reach the last record; the other six must leave the highlight there and not wrap to
    // the top.
    for (int i = 0; i < 25; ++i) tmux->send_key("Down");
    ASSERT_TRUE(tmux->wait_until([](const PaneCapture& p) {
        return p.text(18, 31, 10) == "Monster 20" && p.cell(18, 31).bg == 1;
    })) << tmux->screen_text();
    // Nine rows are visible, so with Monster 20 in the last one the first holds number 20 - 8 =
    // 12.
    EXPECT_EQ(tmux->capture().text(10, 31, 10), "Monster 12");
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 58, " Monster 20")) << tmux->screen_text();
    tmux->send_key("Enter");  // the level picker, on Level 8
    ASSERT_TRUE(shows(10, 58, "     Level  8 ")) << tmux->screen_text();
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 4, "Level  : 8  ")) << tmux->screen_text();
    std::string expected = testutil::monster_file_bytes(twenty);
    // Records are 240 bytes and counted from zero here, so record 20 starts at 19 * 240 = 4560 and
    // its level is at 4580. The rest of the file must be unchanged.
    testutil::put_le32(expected, 19 * 240 + 20, 8);  // Level of record 20
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), expected);
    tmux->send_text("xx");
    ASSERT_TRUE(shows(24, 34, " Ver. 2.03 "));
    quit();
}

TEST_F(MonstersInTmux, AnEncounteredMonsterIsAdded) {
    tmux->send_text("e");
    ASSERT_TRUE(shows(8, 26, "  ENCOUNTERED MONSTERS  EDITOR  ")) << tmux->screen_text();
    ASSERT_TRUE(shows(12, 32, " Monster 03"));
    tmux->send_text("a");
    ASSERT_TRUE(tmux->wait_for_text("Enter New Monster Name (3 characters minimum)"))
        << tmux->screen_text();
    tmux->send_text("Gnoll Scout");
    // Waits until the whole name is echoed, so that Enter does not come before the last letter.
    ASSERT_TRUE(shows(23, 3, "Gnoll Scout")) << tmux->screen_text();
    tmux->send_key("Enter");
    // Three monsters fill rows 10 to 12, so the added one appears in row 13.
    ASSERT_TRUE(shows(13, 32, " Gnoll Scout         ")) << tmux->screen_text();
    PaneCapture p = tmux->capture();
    EXPECT_EQ(p.cell(10, 33).bg, 1);  // the highlight stayed on the first row
    EXPECT_EQ(p.cell(13, 33).fg, 14);
    EXPECT_EQ(p.cell(13, 33).bg, 0);

    // A new monster takes all its values except the name from the last record in the file, and is
    // appended after it.
    records::Monster added = encountered[2];
    added.name = "Gnoll Scout";
    EXPECT_EQ(testutil::read_file(dir / "emonster.dat"),
              testutil::monster_file_bytes(encountered) + testutil::monster_bytes(added));
    tmux->send_text("x");
    ASSERT_TRUE(shows(24, 34, " Ver. 2.03 "));
    quit();
}

}  // namespace
