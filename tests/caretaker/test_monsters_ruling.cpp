// The ruling monster editor driven by scripts of keys: the list window, the edit screen and
// its changers, checked in the model and in the bytes of monster.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caretaker/monsters/ruling_editor.h"
#include "kit/console.h"
#include "records/monster.h"
#include "util/monster_files.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

using records::Monster;
using testutil::numbered_monsters;
using testutil::sample_monster;

constexpr int name_col = 31;  // the name field follows a blank at column 30

class RulingEditor : public testing::Test {
  protected:
    void SetUp() override { testutil::copy_installation_files(dir.path()); }

    void write(const std::vector<Monster>& list) {
        testutil::write_monsters(dir / "monster.dat", list);
    }
    bool run(const std::string& keys) {
        return testutil::run_screen(caretaker::ruling_monster_editor, keys);
    }
    std::vector<std::string> file_records() {
        return testutil::monster_records(dir / "monster.dat");
    }

    // The name drawn on a list row, without its trailing blanks.
    static std::string name_on(int row) {
        std::string name = kit::screen.row_text(row).substr(name_col - 1, Monster::name_width);
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
    // The name under the highlight, or "" when the highlight is on no record.
    static std::string highlighted() {
        for (int row = 10; row <= 18; ++row)
            if (kit::screen.cell(row, name_col).bg == 1) return name_on(row);
        return "";
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(RulingEditor, ListsNamesInTheFrameWithTheFooter) {
    write({sample_monster("Dread Wyrm", 1), sample_monster("Lich Queen", 2)});
    EXPECT_FALSE(run(""));
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(8).substr(25, 32), "     RULING MONSTER  EDITOR     ");
    EXPECT_EQ(s.row_text(10).substr(29, 22), " Dread Wyrm           ");
    EXPECT_EQ(s.row_text(11).substr(29, 22), " Lich Queen           ");
    for (int col = 30; col <= 51; ++col) {
        EXPECT_EQ(s.cell(10, col).fg, 14);
        EXPECT_EQ(s.cell(10, col).bg, 1) << col;
        EXPECT_EQ(s.cell(11, col).bg, 0) << col;
    }
    EXPECT_EQ(s.cell(10, 52).bg, 0);
    EXPECT_EQ(s.cell(12, 31).ch, ' ');
    EXPECT_EQ(s.row_text(9)[1], '\xC9');  // the red list frame
    EXPECT_EQ(s.cell(9, 2).fg, 4);
    EXPECT_EQ(s.row_text(20).substr(0, 69),
              "           >> Use UP & DOWN arrow keys on numeric keypad to Highlight");
    EXPECT_EQ(s.cell(20, 18).bg, 4);
    EXPECT_EQ(s.cell(20, 28).bg, 4);
    EXPECT_EQ(s.cell(20, 29).bg, 0);
    EXPECT_EQ(s.row_text(22).substr(18, 44), " ENTER  to Edit     (X) to exit to Main Menu");
    EXPECT_EQ(s.cell(22, 20).fg, 4);
    EXPECT_EQ(s.cell(22, 20).bg, 7);
    EXPECT_EQ(s.cell(22, 40).fg, 10);
    EXPECT_EQ(s.cell(22, 41).fg, 9);
}

// The highlight moves over the first five rows; past them the window scrolls, never so far
// that it would show less than nine records.
TEST_F(RulingEditor, WindowFollowsTheKeys) {
    struct Case {
        int records;
        std::string keys;
        const char* top;
        const char* highlighted;
    };
    const Case cases[] = {
        {1, "", "Monster 01", "Monster 01"},
        {1, "2", "Monster 01", "Monster 01"},  // the highlight stays on the records
        {1, "2222222", "Monster 01", "Monster 01"},
        {1, "8888", "Monster 01", "Monster 01"},
        {6, "2222", "Monster 01", "Monster 05"},
        {6, std::string(12, '2'), "Monster 01", "Monster 06"},
        {20, "22222", "Monster 02", "Monster 06"},
        {20, std::string(15, '2'), "Monster 12", "Monster 16"},
        // Below the fifth row once the window can scroll no further: 17 to 20 in reach.
        {20, std::string(19, '2'), "Monster 12", "Monster 20"},
        {20, std::string(30, '2'), "Monster 12", "Monster 20"},
        {20, std::string(30, '2') + "8888", "Monster 12", "Monster 16"},
        {20, std::string(30, '2') + std::string(9, '8'), "Monster 11", "Monster 11"},
        {20, std::string(30, '2') + "8Z?", "Monster 12", "Monster 19"},
    };
    for (const Case& c : cases) {
        write(numbered_monsters(c.records));
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(name_on(10), c.top) << c.records << " records, keys " << c.keys;
        EXPECT_EQ(highlighted(), c.highlighted) << c.records << " records, keys " << c.keys;
    }
}

TEST_F(RulingEditor, XLeavesTheEditor) {
    write(numbered_monsters(2));
    EXPECT_TRUE(run("2x"));
}

TEST_F(RulingEditor, EditScreenShowsTheRecordInItsFrame) {
    Monster m = sample_monster("Dread Wyrm", 3);
    m.level = 11;
    m.hit_points = 2500;
    m.attack_text_1 = "breathes black fire";
    write({m});
    EXPECT_FALSE(run("E22"));  // edit, then the cursor on StrRate
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(9),
              " \xC9" + std::string(50, '\xCD') + "\xBB   \xC9" + std::string(22, '\xCD') + "\xBB");
    for (int row = 10; row <= 18; ++row) {
        const std::string text = s.row_text(row);
        EXPECT_EQ(text.substr(0, 2) + text.substr(52, 5) + text.substr(79), " \xBA\xBA   \xBA\xBA")
            << row;
        EXPECT_EQ(s.cell(row, 2).fg, 8);
    }
    EXPECT_EQ(s.row_text(19),
              " \xC8" + std::string(50, '\xCD') + "\xBC   \xC8" + std::string(22, '\xCD') + "\xBC");
    EXPECT_EQ(s.cell(9, 80).fg, 8);
    EXPECT_EQ(s.row_text(10).substr(57, 21), " Dread Wyrm          ");
    EXPECT_EQ(s.cell(10, 58).fg, 1);
    EXPECT_EQ(s.cell(10, 78).bg, 2);
    EXPECT_EQ(s.row_text(10).substr(3, 49), "Level  : 11 " + std::string(37, ' '));
    EXPECT_EQ(s.row_text(11).substr(3, 49), "HitPts : 2500 " + std::string(35, ' '));
    EXPECT_EQ(s.row_text(12).substr(3, 14), "StrRate: 23   ");
    EXPECT_EQ(s.row_text(14).substr(3, 49), "Att1TxT: breathes black fire                     ");
    EXPECT_EQ(s.row_text(18).substr(3, 49), "DiedTxT: Alas #3" + std::string(33, ' '));
    // Field 3 highlighted over its whole line, the others plain.
    EXPECT_EQ(s.cell(12, 4).bg, 1);
    EXPECT_EQ(s.cell(12, 52).bg, 1);
    EXPECT_EQ(s.cell(11, 4).bg, 0);
    EXPECT_EQ(s.cell(12, 53).fg, 8);  // the frame is untouched
    EXPECT_EQ(s.row_text(22).substr(0, 72),
              "          >>>ENTER     selects highlighted option     (X) to Exit & Save");
    EXPECT_EQ(s.cell(22, 7).bg, 5);
    EXPECT_EQ(s.cell(22, 56).fg, 10);
    EXPECT_EQ(s.cell(22, 57).fg, 9);
}

TEST_F(RulingEditor, FieldCursorWrapsAndXGoesBackToTheList) {
    write(numbered_monsters(3));
    EXPECT_FALSE(run("\r8"));  // from Level up to DiedTxT
    EXPECT_EQ(kit::screen.cell(18, 4).bg, 1);
    EXPECT_EQ(kit::screen.cell(10, 4).bg, 0);
    EXPECT_FALSE(run("\r82"));
    EXPECT_EQ(kit::screen.cell(10, 4).bg, 1);
    EXPECT_FALSE(run("2\rX"));  // back on the list, the highlight where it was
    EXPECT_EQ(highlighted(), "Monster 02");
    EXPECT_EQ(kit::screen.cell(9, 2).fg, 4);
}

// Each change writes the whole record at its number: only the changed field differs, the
// four unused bytes are kept, the other records are untouched.
TEST_F(RulingEditor, ChangesAreWrittenAtOnceIntoTheirBytes) {
    struct Case {
        std::string keys;  // from the list of three records, the highlight on the second
        std::size_t offset, width;
        std::string bytes;  // the changed field as written
    };
    auto int32 = [](int v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
        return b;
    };
    const std::string fifty(50, 'z');
    const Case cases[] = {
        {"\r\r\r", 20, 4, int32(8)},  // the picker opens on Level 8
        {"\r\r222\r", 20, 4, int32(11)},
        {"\r\r8\r", 20, 4, int32(16)},               // the picker wraps
        {"\r2\r22\r", 24, 4, int32(100 + 2 + 100)},  // HitPts 102: window 102 to 502
        {"\r22\r" + std::string(12, '2') + "\r", 28, 4, int32(42 + 8 * 5)},
        {"\r222\r8\r", 32, 4, int32(32 - 5)},
        {"\r2222\rA shrieking howl\r", 36, 40, "A shrieking howl" + std::string(24, ' ')},
        {"\r22222\r" + fifty + "\r", 76, 40, std::string(40, 'z')},
        {"\r222222\rab\x08"
         "c\r",
         116, 40, "ac" + std::string(38, ' ')},
        {"\r8\rFarewell\r", 196, 40, "Farewell" + std::string(32, ' ')},
        {"\r88\rYou are mine\r", 156, 40, "You are mine" + std::string(28, ' ')},
    };
    const std::vector<Monster> list = numbered_monsters(3);
    for (const Case& c : cases) {
        write(list);
        EXPECT_FALSE(run("2" + c.keys)) << c.keys;
        const std::vector<std::string> after = file_records();
        ASSERT_EQ(after.size(), 3u) << c.keys;
        EXPECT_EQ(after[0], testutil::monster_bytes(list[0])) << c.keys;
        EXPECT_EQ(after[2], testutil::monster_bytes(list[2])) << c.keys;
        std::string expected = testutil::monster_bytes(list[1]);
        expected.replace(c.offset, c.width, c.bytes);
        EXPECT_EQ(after[1], expected) << c.keys;
    }
}

TEST_F(RulingEditor, AbandonedChangesWriteNothing) {
    const std::vector<Monster> list = numbered_monsters(2);
    // The picker left with X (back on the list), an empty text, the edit screen left with X.
    for (const char* keys : {"\r\r22X", "\r2222\r\r", "\r2X", "\r\rX\r\r"}) {
        write(list);
        EXPECT_FALSE(run(keys)) << keys;
        EXPECT_EQ(testutil::read_file(dir / "monster.dat"), testutil::monster_file_bytes(list))
            << keys;
    }
}

// X in a value window, also after the window scrolled, leaves the field and the file as they
// were and draws the edit screen again on the same field.
TEST_F(RulingEditor, XLeavesEachValueWindowWithTheRecordUnchanged) {
    Monster m = sample_monster("Ogre", 1);
    m.hit_points = 9990;  // the window 9600 to 10,000
    write({m});
    const std::string before = testutil::read_file(dir / "monster.dat");
    for (int f = 2; f <= 4; ++f) {
        for (const std::string& moves : {std::string(""), std::string(12, '2'), std::string("8")}) {
            const std::string keys = "\r" + std::string(f - 1, '2') + "\r" + moves + "X";
            EXPECT_FALSE(run(keys)) << keys;
            EXPECT_EQ(testutil::read_file(dir / "monster.dat"), before) << keys;
            // The edit screen from its step 2: footer cleared and drawn, field f highlighted.
            EXPECT_EQ(kit::screen.row_text(22).substr(54, 18), "(X) to Exit & Save") << keys;
            for (int row = 10; row <= 18; ++row)
                EXPECT_EQ(kit::screen.cell(row, 4).bg, row == 9 + f ? 1 : 0) << keys << row;
            EXPECT_EQ(kit::screen.row_text(10).substr(57, 6), " Ogre ") << keys;
        }
    }
    // Enter after X stores nothing either: the same field's window opens again.
    EXPECT_FALSE(run("\r2\r2X2"));
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), before);
}

// X in the level picker returns as X on the edit screen does: the banner first, then the
// list, with nothing of the edit screen left behind.
TEST_F(RulingEditor, PickerXReturnsToTheListWithTheBanner) {
    write(numbered_monsters(2));
    const std::string before = testutil::read_file(dir / "monster.dat");
    EXPECT_FALSE(run("2\r\rX"));
    EXPECT_EQ(highlighted(), "Monster 02");
    EXPECT_EQ(kit::screen.cell(9, 2).fg, 4);
    EXPECT_EQ(kit::screen.row_text(8).substr(25, 32), "     RULING MONSTER  EDITOR     ");
    EXPECT_EQ(kit::screen.row_text(22).substr(0, 62),
              std::string(18, ' ') + " ENTER  to Edit     (X) to exit to Main Menu");
    EXPECT_EQ(kit::screen.row_text(22).substr(62), std::string(18, ' '));
    EXPECT_EQ(kit::screen.cell(10, 80).ch, ' ');  // no frame edge left in column 80
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), before);
}

TEST_F(RulingEditor, ValueWindowsShowTheirValuesInTheirForms) {
    Monster m = sample_monster("Ogre", 1);
    m.hit_points = 9990;
    m.strength_rate = 10000;
    write({m});
    EXPECT_FALSE(run("\r2\r22"));
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(10).substr(57, 22), "  9,600 Hit Points    ");
    EXPECT_EQ(s.row_text(18).substr(57, 22), " 10,000 Hit Points    ");
    EXPECT_EQ(s.cell(12, 58).bg, 1);  // the third value is chosen
    EXPECT_EQ(s.cell(12, 79).bg, 1);
    EXPECT_EQ(s.cell(11, 58).bg, 0);
    EXPECT_EQ(s.cell(12, 80).ch, 0xBA);

    EXPECT_FALSE(run("\r22\r"));
    EXPECT_EQ(s.row_text(10).substr(57, 22), " 9,960 Str Rate Pts   ");
    EXPECT_EQ(s.row_text(18).substr(57, 22), " %10,000 Str Rate Pts ");
    EXPECT_EQ(s.cell(10, 58).bg, 1);
}

TEST_F(RulingEditor, LevelPickerListsLevelsEightToSixteen) {
    Monster m = sample_monster("Ogre", 1);
    m.level = 14;
    write({m});
    EXPECT_FALSE(run("\r\r2"));
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(10).substr(57, 22), "     Level  8         ");
    EXPECT_EQ(s.row_text(18).substr(57, 22), "     Level  16        ");
    EXPECT_EQ(s.cell(11, 58).bg, 1);
    EXPECT_EQ(s.cell(10, 58).bg, 0);
}

TEST_F(RulingEditor, TypedTextShowsPromptAndSample) {
    struct Case {
        std::string keys;
        const char* prompt;
        const char* sample;
        int input_col;
    };
    const Case cases[] = {
        {"\r2222\r", "Enter new Attack #1 Text.   ",
         " The creature                                          and does X damage! ", 18},
        {"\r2222222\r", "Enter new Kill Text        ",
         " '                                        ' says the monster. ", 6},
        {"\r8\r", "Enter new Died Text        ",
         " You hear from his dying body '                                        '. ", 35},
    };
    for (const Case& c : cases) {
        write(numbered_monsters(1));
        EXPECT_FALSE(run(c.keys + "Hi"));
        const kit::Screen& s = kit::screen;
        const std::string prompt = c.prompt;
        const std::string sample = c.sample;
        EXPECT_EQ(s.row_text(20).substr(4, prompt.size() + 27),
                  prompt + "(It will read like this...)");
        EXPECT_EQ(s.cell(20, 5).fg, 2);
        EXPECT_EQ(s.cell(20, 5 + static_cast<int>(prompt.size())).fg, 9);
        std::string shown = sample;
        shown.replace(c.input_col - 4, 2, "Hi");
        EXPECT_EQ(s.row_text(21).substr(3, sample.size()), shown) << c.prompt;
        EXPECT_EQ(s.cell(21, 4).fg, 10);
        EXPECT_EQ(s.cell(21, 4).bg, 4);
        EXPECT_EQ(s.cell(21, c.input_col).fg, 15);
        EXPECT_EQ(s.cell(21, c.input_col + 2).fg, 10);
        EXPECT_EQ(s.row, 21);
        EXPECT_EQ(s.col, c.input_col + 2);
        EXPECT_EQ(s.row_text(22), std::string(80, ' '));  // the footer was cleared
    }
}

TEST_F(RulingEditor, EditingTheSecondOfTwoSameNamesChangesTheSecond) {
    std::vector<Monster> list = {sample_monster("Twin", 1), sample_monster("Other", 2),
                                 sample_monster("Twin", 3)};
    write(list);
    EXPECT_FALSE(run("22\r\r2\r"));  // the third record, Level 9
    list[2].level = 9;
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), testutil::monster_file_bytes(list));
}

// Enter on a row below the last record opens nothing and writes nothing.
TEST_F(RulingEditor, EnterOnAnEmptyListDoesNothing) {
    const std::vector<Monster> list = {};
    write(list);
    EXPECT_FALSE(run("2\r\rE\r"));
    EXPECT_EQ(kit::screen.cell(9, 2).fg, 4);  // still the list
    EXPECT_EQ(highlighted(), "");
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), testutil::monster_file_bytes(list));
}

TEST_F(RulingEditor, EmptyOrMissingFileShowsAnEmptyList) {
    for (bool missing : {true, false}) {
        std::filesystem::remove(dir / "monster.dat");
        if (!missing) write({});
        EXPECT_TRUE(run("2\r8E\r2X"));
        for (int row = 10; row <= 18; ++row)
            EXPECT_EQ(kit::screen.row_text(row).substr(2, 76), std::string(76, ' ')) << row;
        EXPECT_EQ(testutil::read_file(dir / "monster.dat"), "");
    }
}

// A partial record at the end is no record: it is not listed and stays as it is.
TEST_F(RulingEditor, PartialRecordAtTheEndIsLeftAlone) {
    const std::string bytes = testutil::monster_file_bytes(numbered_monsters(2)) + "tail";
    testutil::write_file(dir / "monster.dat", bytes);
    EXPECT_FALSE(run("2\r\r\r"));  // Level 8 for the second record
    EXPECT_EQ(name_on(12), "");
    std::string expected = bytes;
    expected.replace(240 + 20, 4, std::string("\x08\0\0\0", 4));
    EXPECT_EQ(testutil::read_file(dir / "monster.dat"), expected);
}

}  // namespace
