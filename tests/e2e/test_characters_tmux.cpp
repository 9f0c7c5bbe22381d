// The built caretaker's two character editors in a real terminal emulator (tmux, 80 x 25) on
// a small player.dat and sysbunch.dat: what a person sees, and the bytes left in the files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/character.h"
#include "util/lock_holder.h"
#include "util/processes.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using records::Character;
using testutil::PaneCapture;
using testutil::TmuxSession;

// Console colour number as PaneCapture reports it; the highlight bar is found by looking for this
// background.
constexpr int blue = 1;

// Builds a level 1 character whose ratings follow level times per-level plus bonus: strength 1 *
// 13 + 4 = 17, defense 1 * 9 + 3 = 12, hit points 1 * 17 + 2 = 19. The id goes into the texts,
// gold, experience and day stamp, so records can be told apart byte by byte.
Character hero(const std::string& name, int id) {
    Character c;
    c.first_name = "first " + std::to_string(id);
    c.name = name;
    c.title = "Title " + std::to_string(id);
    c.gold = 100 * id;
    c.experience = 1000 + id;
    c.level = 1;
    c.weapon = 1;
    c.strength_per_level = 13;
    c.strength_bonus = 4;
    c.strength = 17;
    c.armour = 1;
    c.defense_per_level = 9;
    c.defense_bonus = 3;
    c.defense = 12;
    c.hit_points_per_level = 17;
    c.hit_points_bonus = 2;
    c.hit_points = 19;
    // Kept below hit_points on purpose of the level test: there a level change must raise it to
    // the new maximum, which a value already at the maximum would show less clearly.
    c.life_points = 7;
    c.spare_text = "spare " + std::to_string(id);
    c.day_stamp = id;
    // Only id 2 gets status 1, which the player list shows as "ON".
    c.status = id == 2 ? 1 : 0;
    return c;
}

// Joins the records in order with nothing between them, which is the whole content of a character
// file.
std::string bytes_of(const std::vector<Character>& characters) {
    std::string bytes;
    for (const Character& c : characters) bytes += testutil::character_bytes(c);
    return bytes;
}

// Each test gets its own directory and its own running caretaker, already on the main menu. The
// members are destroyed in reverse order, so the session object goes before the directory it runs
// in.
class CharactersInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testutil::tmux_available())
            << "tmux is not installed; the end-to-end tests need it";
        testutil::copy_installation_files(dir.path());
        testutil::write_file(dir / "player.dat",
                             bytes_of({hero("ALDRIC", 1), hero("~4MIRELLE", 2), hero("OSWIN", 3)}));
        testutil::write_file(dir / "sysbunch.dat", bytes_of({hero("~4WARDEN", 1)}));
        tmux = std::make_unique<TmuxSession>(std::vector<std::string>{ORVANE_BIN_DIR "/caretaker"},
                                             dir.path(), testutil::utf8_terminal_env());
        // The version text marks the menu as drawn; keys are sent only after it.
        ASSERT_TRUE(tmux->wait_for_text(" Ver. 2.03 ")) << tmux->screen_text();
    }

    // Waits until the screen shows `text` (UTF-8) at (row, col).
    bool shows(int row, int col, const std::string& text) {
        int cells = 0;
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives the
        // number of characters and so of cells. "←[2J•" is 9 bytes but 5 cells.
        for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
        return tmux->wait_until(
            [&](const PaneCapture& p) { return p.text(row, col, cells) == text; });
    }
    // Quits from the main menu and waits for the program to end.
    void quit() {
        // A failed assertion here leaves only this helper, so the caller's checks of the files
        // still run afterwards.
        ASSERT_TRUE(shows(24, 34, " Ver. 2.03 ")) << tmux->screen_text();
        tmux->send_text("qy");
        ASSERT_TRUE(tmux->wait_for_text("Have a problem")) << tmux->screen_text();
        tmux->send_text("x");
        ASSERT_TRUE(tmux->wait_for_end()) << tmux->screen_text();
        EXPECT_EQ(tmux->exit_status(), 0);
    }

    testutil::TempDir dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(CharactersInTmux, PlayerEditorChangesALevelAndRemovesACharacter) {
    tmux->send_text("p");
    ASSERT_TRUE(shows(8, 26, "         PLAYER  EDITOR         ")) << tmux->screen_text();
    ASSERT_TRUE(shows(10, 10, "ALDRIC")) << tmux->screen_text();
    PaneCapture p = tmux->capture();
    // The 76 cells from column 3 put the name at column 10 and the title at 3 + 7 + 7 + 20 = 37.
    // The "~4" of the stored name takes up no cells in this list.
    EXPECT_EQ(p.text(11, 3, 76), std::string(7, ' ') + "MIRELLE" + std::string(20, ' ') +
                                     "Title 2     Level 1   Exp 1002" + std::string(7, ' ') +
                                     "ON   ");
    EXPECT_EQ(p.cell(11, 10).fg, 4);  // "~4": the rest of the name in red
    EXPECT_EQ(p.cell(10, 10).bg, blue);
    EXPECT_EQ(p.text(9, 2, 1) + p.text(19, 79, 1), "╔╝");

    // ALDRIC's Level: the cursor key and the keypad digit both move down.
    tmux->send_key("Enter");
    // The record opens on Name in row 10; two moves down reach Level in row 12.
    ASSERT_TRUE(shows(10, 6, "Name")) << tmux->screen_text();
    tmux->send_key("Down");
    tmux->send_text("2");
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 55, "     Level  1 ")) << tmux->screen_text();
    tmux->send_text("2222");
    // Four moves from Level 1 in row 10 reach Level 5 in row 14. Waiting for the bar there makes
    // sure that Enter picks that level and not an earlier one.
    ASSERT_TRUE(tmux->wait_until([](const PaneCapture& s) { return s.cell(14, 60).bg == blue; }))
        << tmux->screen_text();
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(12, 6, "Level" + std::string(13, ' ') + ": 5 ")) << tmux->screen_text();
    EXPECT_TRUE(shows(13, 6, "Life Pts" + std::string(10, ' ') + ": 87 "));
    tmux->send_text("x");

    // Remove MIRELLE.
    ASSERT_TRUE(shows(10, 10, "ALDRIC")) << tmux->screen_text();
    // The digit moves the bar from ALDRIC to MIRELLE, and "d" then asks about the record under it.
    tmux->send_text("2d");
    ASSERT_TRUE(shows(13, 37, "Delete Character from Record [y/N]? ")) << tmux->screen_text();
    tmux->send_text("y");
    ASSERT_TRUE(shows(11, 10, "OSWIN")) << tmux->screen_text();
    // OSWIN has moved up one row, so the row he stood in must be blanked.
    EXPECT_TRUE(shows(12, 10, std::string(25, ' ')));
    tmux->send_text("x");
    quit();

    // Level 5 gives hit points 87, defense 48 and strength 69; life points go from 7 to the new
    // maximum. Experience, gold and the spare text must stay as they were, since whole records are
    // compared.
    Character aldric = hero("ALDRIC", 1);
    aldric.level = 5;
    aldric.hit_points = 5 * 17 + 2;
    aldric.life_points = aldric.hit_points;
    aldric.defense = 5 * 9 + 3;
    aldric.strength = 5 * 13 + 4;
    EXPECT_EQ(testutil::read_file(dir / "player.dat"), bytes_of({aldric, hero("OSWIN", 3)}));
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.dat"));
}

TEST_F(CharactersInTmux, SysopBunchEditorAddsACharacter) {
    tmux->send_text("s");
    ASSERT_TRUE(shows(8, 26, "      SYSOP'S BUNCH EDITOR      ")) << tmux->screen_text();
    // Unlike the player list, this one shows the colour code "~4" as plain text.
    ASSERT_TRUE(shows(10, 10, "~4WARDEN")) << tmux->screen_text();
    EXPECT_TRUE(shows(23, 43, "(A)dd Player"));
    tmux->send_text("a");
    ASSERT_TRUE(shows(22, 22, "Name of new Character >")) << tmux->screen_text();
    tmux->send_text("kess");
    tmux->send_key("Enter");
    // The name was typed in lower case and is stored and shown in capitals.
    ASSERT_TRUE(shows(11, 10, "KESS ")) << tmux->screen_text();
    EXPECT_TRUE(shows(11, 49, "Level 1    Exp 1 "));
    tmux->send_text("x");
    quit();

    // Read after the program has ended, so this is what it finally left on disk. The old record
    // comes first and unchanged, the new one after it.
    const std::string bytes = testutil::read_file(dir / "sysbunch.dat");
    ASSERT_EQ(bytes.size(), 2 * Character::size);
    EXPECT_EQ(bytes.substr(0, Character::size), testutil::character_bytes(hero("~4WARDEN", 1)));
    // The new character's fields, read at their offsets.
    const std::string kess = bytes.substr(Character::size);
    EXPECT_EQ(kess.substr(0, 25), testutil::padded("KESS", 25));   // first name field
    EXPECT_EQ(kess.substr(25, 25), testutil::padded("KESS", 25));  // Name
    EXPECT_EQ(testutil::get_le32(kess, 69), 1000);                 // Gold on hand
    EXPECT_EQ(testutil::get_le32(kess, 85), 17);                   // strength rating
    EXPECT_EQ(testutil::get_le32(kess, 101), 12);                  // defense rating
    EXPECT_EQ(testutil::get_le32(kess, 113), 17);                  // Hit Points
    // The stamp depends on the day the test runs, so only the range 1 to 31 is checked.
    EXPECT_GE(testutil::get_le32(kess, 185), 1);                   // day stamp
    EXPECT_LE(testutil::get_le32(kess, 185), 31);
}

// A save while another program holds player.dat: after a second the notice on row 23, in 15
// on 4; once the holder lets go, the save is made and row 23 is as it was.
TEST_F(CharactersInTmux, SaveWaitingForALockShowsTheNoticeUntilItIsHad) {
    tmux->send_text("p");
    ASSERT_TRUE(shows(10, 10, "ALDRIC")) << tmux->screen_text();
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 6, "Name")) << tmux->screen_text();
    tmux->send_key("Down");
    tmux->send_text("2");
    tmux->send_key("Enter");
    ASSERT_TRUE(shows(10, 55, "     Level  1 ")) << tmux->screen_text();
    tmux->send_text("2");
    ASSERT_TRUE(tmux->wait_until([](const PaneCapture& s) { return s.cell(11, 60).bg == blue; }))
        << tmux->screen_text();
    const PaneCapture before = tmux->capture();

    testutil::LockHolder holder(dir / "player.dat", F_RDLCK);
    ASSERT_TRUE(holder.held());
    tmux->send_key("Enter");
    ASSERT_TRUE(testutil::someone_waits_for_lock(dir / "player.dat", 5));
    const std::string notice = " Waiting for player.dat: another program is using it ";
    ASSERT_TRUE(shows(23, 3, notice)) << tmux->screen_text();
    PaneCapture p = tmux->capture();
    for (int col = 3; col < 3 + static_cast<int>(notice.size()); ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(p.cell(23, col).fg, 15);
        EXPECT_EQ(p.cell(23, col).bg, 4);
    }
    EXPECT_EQ(testutil::get_le32(testutil::read_file(dir / "player.dat"), 77), 1)
        << "nothing written while the lock is held";

    // The edit screen does not draw row 23 again: what is there now is the notice's doing.
    holder.release();
    ASSERT_TRUE(shows(12, 6, "Level" + std::string(13, ' ') + ": 2 ")) << tmux->screen_text();
    p = tmux->capture();
    for (int col = 1; col <= 80; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(p.cell(23, col).ch, before.cell(23, col).ch);
        EXPECT_EQ(p.cell(23, col).bg, before.cell(23, col).bg);
        if (before.cell(23, col).ch != " ") {
            EXPECT_EQ(p.cell(23, col).fg, before.cell(23, col).fg);
        }
    }
    tmux->send_text("xx");
    quit();
    const std::string bytes = testutil::read_file(dir / "player.dat");
    EXPECT_EQ(testutil::get_le32(bytes, 77), 2);  // ALDRIC's Level
}

// A name and a title holding an OSC title sequence, BEL, ESC [ 2 J and the C1 byte 0x9B
// are shown as glyphs in both editors: the terminal's title and picture stay as they were.
TEST_F(CharactersInTmux, ControlBytesInNamesDoNotDriveTheTerminal) {
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows;
    // joined up, the "2" would become part of it.
    Character evil = hero(
        "\x1b]2;pwned\x07\x9b"
        "2J!",
        1);
    evil.title = "\x1b[2J\x07";
    // Replaces the files from SetUp while caretaker waits at the main menu, so the test relies on
    // an editor reading its file when it is opened.
    testutil::write_file(dir / "player.dat", bytes_of({evil}));
    testutil::write_file(dir / "sysbunch.dat", bytes_of({evil}));
    const std::string before = tmux->pane_title();
    for (const char* key : {"p", "s"}) {
        SCOPED_TRACE(key);
        tmux->send_text(key);
        // One glyph stands for each control byte: ESC is "←", BEL is "•" and 0x9B is "¢".
        ASSERT_TRUE(shows(10, 10, "←]2;pwned•¢2J!")) << tmux->screen_text();
        EXPECT_TRUE(shows(10, 37, "←[2J•"));
        EXPECT_TRUE(shows(2, 10, "│ ▓"));  // the banner was not cleared
        tmux->send_key("Enter");
        ASSERT_TRUE(shows(10, 26, "←]2;pwned•¢2J!")) << tmux->screen_text();
        EXPECT_EQ(tmux->pane_title(), before);
        EXPECT_NE(tmux->pane_title(), "pwned");
        // The first "x" leaves the record and the second the list, so the next round starts from
        // the main menu again.
        tmux->send_text("xx");
    }
    quit();
}

}  // namespace
