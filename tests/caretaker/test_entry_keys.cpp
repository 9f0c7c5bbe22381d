// Every kind of typed entry driven with the cursor and editing keys as a terminal sends them:
// they edit the text and never type digits, and the keypad's digits and Enter still type and
// end. Checked in the bytes of the file each entry writes, written out from the record layouts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "caretaker/characters/character_editor.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/shell/module_setup.h"
#include "caretaker/shell/sysop_variables.h"
#include "records/date.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

const std::string left = "\x1b[D", right = "\x1b[C", up = "\x1b[A", down = "\x1b[B",
                  home = "\x1b[H", end = "\x1b[F", del = "\x1b[3~", ins = "\x1b[2~",
                  page_up = "\x1b[5~", page_down = "\x1b[6~", f1 = "\x1bOP",
                  ctrl_left = "\x1b[1;5D", keypad_enter = "\x1bOM";

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

// A 205-byte character: first name and Name "HERO", title "Squire", Level 1, all else 0
// and a blank spare text.
std::string player_record() {
    std::string r(205, '\0');
    r.replace(0, 25, padded("HERO", 25));
    r.replace(25, 25, padded("HERO", 25));
    r.replace(54, 15, padded("Squire", 15));
    r.replace(77, 4, std::string("\x01\x00\x00\x00", 4));
    r.replace(157, 20, std::string(20, ' '));
    return r;
}

// A 240-byte monster named "Rat" of Level 2, HitPts 30, texts blank, the last four bytes 0.
std::string monster_record() {
    std::string r(240, '\0');
    r.replace(0, 20, padded("Rat", 20));
    r.replace(20, 4, std::string("\x02\x00\x00\x00", 4));
    r.replace(24, 4, std::string("\x1e\x00\x00\x00", 4));
    for (int t = 0; t < 5; ++t) r.replace(36 + 40 * t, 40, std::string(40, ' '));
    return r;
}

struct EntryCase {
    const char* what;
    std::function<void()> screen;
    const char* file;
    std::string before;  // the file's bytes at the start ("" : no file)
    std::string keys;    // as the terminal sends them
    std::size_t offset;  // where the entry's bytes go
    std::string stored;  // the bytes there afterwards
    std::size_t size;    // the file's size afterwards
};

class EntryKeys : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-24-2026");
    }
    void TearDown() override { records::set_fixed_date(std::nullopt); }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(EntryKeys, EveryEntryEditsWithTheCursorKeysAndStoresTheEditedText) {
    const std::string player = player_record();
    const std::string monster = monster_record();
    const std::string wall_line = padded("An old line on the wall, long enough", 75);
    const std::vector<EntryCase> cases = {
        {"name: cursor keys type no digits", caretaker::player_editor, "player.dat", player,
         "\r\rABCD" + left + right + up + down + "\r", 25, padded("ABCD", 25), 205},
        {"name: insert, Home, Delete, End", caretaker::player_editor, "player.dat", player,
         "\r\rabcd" + left + left + "x" + home + del + end + "z\r", 25, padded("BXCDZ", 25), 205},
        {"number: Up, Left, 5, Tab, 0", caretaker::player_editor, "player.dat", player,
         "\r22222\r" + up + left + "5\t0\r", 69, std::string("\x32\x00\x00\x00", 4), 205},
        {"number: keypad digits, Left, keypad Enter", caretaker::player_editor, "player.dat",
         player, "\r22222\r\x1bOq\x1bOr" + left + "\x1bOs" + keypad_enter, 69,
         std::string("\x84\x00\x00\x00", 4), 205},
        {"number: Backspace before the cursor", caretaker::player_editor, "player.dat", player,
         "\r22222\r1234" + left + "\x7f" + page_up + page_down + "\r", 69,
         std::string("\x7c\x00\x00\x00", 4), 205},  // 124
        {"Hit Points: Home inserts at the front, other keys nothing", caretaker::player_editor,
         "player.dat", player, "\r2222\r60" + home + "1" + f1 + ins + ctrl_left + "\r", 113,
         // Hit Points 160 and, with no levels' share, hit points bonus 160.
         std::string("\xa0\x00\x00\x00\xa0\x00\x00\x00", 8), 205},
        {"moves per day: Delete under the cursor", caretaker::sysop_variables, "sysop.dat",
         " 20 \r\n", "ny9" + home + "1" + del + "5" + up + "\r", 0, " 15 \r\n", 6},
        {"moves per day: End after Home", caretaker::sysop_variables, "sysop.dat", " 20 \r\n",
         "ny2" + home + "1" + end + right + "\r", 0, " 12 \r\n", 6},
        {"wall line added: Backspace, Left Left Right, End", caretaker::messages::wall_editor,
         "wall.dat", wall_line,
         "AWritten on the wall herx\x7f"
         "e" +
             left + left + right + end + "!\r",
         75, padded("Written on the wall here!", 75), 150},
        {"wall line replaced: Home, Delete, insert", caretaker::messages::wall_editor, "wall.dat",
         wall_line, "\rNew text for the wall line" + home + del + "n" + down + "\r", 0,
         padded("new text for the wall line", 75), 75},
        {"added Sysop's Bunch name", caretaker::sysop_bunch_editor, "sysbunch.dat", player,
         "aabd" + left + "c" + right + right + "\r", 205, padded("ABCD", 25) + padded("ABCD", 25),
         410},
        {"added monster name", caretaker::encountered_monsters_editor, "emonster.dat", monster,
         "ARt" + home + "Big " + end + ctrl_left + page_down + "!\r", 240,
         padded("Big Rt!", 20) + monster.substr(20), 480},
        {"added module: file name and description", caretaker::igm_setup, "igmdata.dat", "",
         "aabcdefgh.ex" + home + end + "e\rDesc" + left + left + "X" + left + "\x7f\r", 0,
         "abcdefgh.exe" + padded("DXsc", 63), 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before.empty()) {
            std::filesystem::remove(dir / c.file);
        } else {
            testutil::write_file(dir / c.file, c.before);
        }
        testutil::run_screen(c.screen, testutil::typed(c.keys));
        const std::string after = testutil::read_file(dir / c.file);
        ASSERT_EQ(after.size(), c.size);
        EXPECT_EQ(after.substr(c.offset, c.stored.size()), c.stored);
        // Nothing else of the file changed: the records before an added one, or the rest of
        // the record.
        if (c.size > c.before.size()) {
            EXPECT_EQ(after.substr(0, c.before.size()), c.before);
        } else {
            std::string expected = c.before;
            expected.replace(c.offset, c.stored.size(), c.stored);
            EXPECT_EQ(after, expected);
        }
    }
}

}  // namespace
