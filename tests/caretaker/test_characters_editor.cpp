// The player and Sysop's Bunch editors driven by scripts of keys: what the screen model shows,
// and the bytes of the character file afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "caretaker/characters/character_editor.h"
#include "caretaker/characters/character_rules.h"
#include "files/file_names.h"
#include "kit/console.h"
#include "records/character_file.h"
#include "records/date.h"
#include "util/control_bytes.h"
#include "util/record_bytes.h"
#include "util/record_layouts.h"
#include "util/sent_screen.h"
#include "util/temp_dir.h"
#include "util/terminal_output.h"

namespace caretaker {
namespace {

namespace fs = std::filesystem;
using records::Character;

// Colour numbers as the screen cells hold them in fg and bg. The light shades are the plain ones
// plus 8: blue 1 and light_blue 9, green 2 and light_green 10. A plain 0 in the checks below is
// the black background.
constexpr int green = 2, red = 4, magenta = 5, light_blue = 9, light_green = 10, yellow = 14,
              bright_white = 15, blue = 1;

// A character whose every field says which one it is, so any mix-up shows in the bytes.
Character hero(const std::string& name, int id) {
    Character c;
    c.first_name = "first " + std::to_string(id);
    c.name = name;
    // Cycles through 2, 3, 1 for ids 1, 2, 3, so the factor stays within 1 to 3 for any id from 1
    // up while neighbouring records still differ.
    c.combat_factor = id % 3 + 1;
    c.title = "Title " + std::to_string(id);
    c.gold = 100 * id;
    c.experience = 1000 + id;
    c.level = 1;
    c.weapon = 1;
    // The three totals agree with level 1: 13 * 1 + 4 = 17 for strength, 9 * 1 + 3 = 12 for
    // defense and 17 * 1 + 0 = 17 for hit points. Change a part and its total together, or the
    // record contradicts itself before an edit begins.
    c.strength_per_level = 13;
    c.strength_bonus = 4;
    c.strength = 17;
    c.armour = 1;
    c.defense_per_level = 9;
    c.defense_bonus = 3;
    c.defense = 12;
    c.hit_points_per_level = 17;
    c.hit_points_bonus = 0;
    c.hit_points = 17;
    c.life_points = 11 + id;
    c.spell_units = id;
    c.spare_number_1 = 40 + id;
    c.attack_spell = 1;
    c.defense_spell = 1;
    c.black_onyx = 20 + id;
    c.blue_diamonds = 30 + id;
    // Deliberately not 1: the edit case that presses Enter at once in the magic item picker
    // expects 1 afterwards. This shows both that the choice is written and that the picker starts
    // on its first row, not on the character's present item.
    c.magic_item = 2;
    c.spare_text = "spare " + std::to_string(id);
    c.item_charges = 50 + id;
    c.spare_number_2 = 60 + id;
    c.day_stamp = id;
    c.moves = 70 + id;
    c.bank_gold = 80 + id;
    c.bank_moves = 90 + id;
    // None of the values 0, 1 and 88 that the Status entry writes, so each of its three choices
    // changes the bytes of the file.
    c.status = 5;
    return c;
}

// Records follow each other with no header or separator, so the result can be compared with a
// whole file, and an empty list gives an empty string. A stray byte in a neighbouring record fails
// the comparison as surely as one in the edited record.
std::string bytes_of(const std::vector<Character>& characters) {
    std::string bytes;
    for (const Character& c : characters) bytes += testutil::character_bytes(c);
    return bytes;
}

// Heroes named "HERO 01", "HERO 02", ...
std::vector<Character> heroes(int n) {
    std::vector<Character> all;
    for (int i = 1; i <= n; ++i) {
        // The leading zero keeps names seven characters wide up to 99, which is the width the
        // tests read from the list. Ids start at 1 but the vector at 0, so HERO 02 is element 1.
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        all.push_back(hero("HERO " + number, i));
    }
    return all;
}

// A field row of the edit screen from column 3: the label, ":" at column 24, the value.
std::string field_row(const std::string& label, const std::string& value) {
    // The label is padded to 21 characters, columns 3 to 23, which puts ":" at column 24 and the
    // value at 25. The caller supplies the blanks around the value, as in " 1002 ".
    return testutil::padded("   " + label, 21) + ":" + value;
}

// The keys that move the edit screen's highlight from field 1 to field f.
std::string to_field(int f) {
    // The highlight opens on field 1, so f - 1 presses of "2" (down) are enough: field 4 gives
    // "222" and field 1 an empty string. f must be at least 1, since 0 would turn into a huge
    // length.
    return std::string(static_cast<std::size_t>(f - 1), '2');
}

// Gives each test its own directory of data files and a blank screen, then lets it replay keys and
// look at what is left. The screen and the files outlive a single run, so a later run in the same
// test starts from the files the earlier one changed; tests that need fresh records call write
// again.
class CharacterEditor : public testing::Test {
  protected:
    // The screen, the last key and the date belong to the whole process, not to the fixture, so
    // they are set here for each test. The fixed date matters to the Add tests, whose expected
    // character is built with 24, the day in 12-24-2026.
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        kit::screen = kit::Screen{};
        kit::last_key.clear();
        records::set_fixed_date("12-24-2026");
    }
    // A run whose keys ran out on the edit screen leaves current_record with its file open. It is
    // replaced here because TearDown comes before the members are destroyed, so the file is given
    // up while the temporary directory still exists.
    void TearDown() override {
        kit::set_key_source(nullptr);
        records::current_record = records::CurrentRecord();
        records::set_fixed_date(std::nullopt);
    }

    // Runs the editor on the keys; true when it ended by itself, false when the keys ran out.
    bool run(const EditorSettings& settings, const std::string& keys) {
        // When the keys run out, ScriptEnd unwinds the editor at the point where it wanted the
        // next key. The screen and the files then stay as they were at that moment, which is why
        // most tests expect false: that is how they look at a screen in the middle of a session.
        // Any other exception passes through and fails the test.
        kit::ScriptedKeys script(keys);
        kit::set_key_source(&script);
        try {
            character_editor(settings);
            return true;
        } catch (const kit::ScriptEnd&) {
            return false;
        }
    }

    void write(const std::string& file, const std::vector<Character>& characters) {
        testutil::write_file(dir / file, bytes_of(characters));
    }
    std::string file(const std::string& name) const { return testutil::read_file(dir / name); }

    static std::string text(int row, int col, int width) {
        // Rows and columns count from 1 as on the terminal, hence col - 1 for the string. A width
        // reaching past the end of the row gives a shorter text, so a comparison fails rather than
        // reading on.
        return kit::screen.row_text(row).substr(static_cast<std::size_t>(col - 1),
                                                static_cast<std::size_t>(width));
    }
    // The list or field row (1 to 9) on blue, 0 when none.
    static int highlighted_row() {
        // Looks at column 5 of screen rows 10 to 18, a column that list rows and field labels both
        // cover. Two or more blue rows give -1, so a highlight that was not wiped from its old row
        // cannot pass for a valid answer.
        int found = 0;
        for (int row = 1; row <= 9; ++row)
            if (kit::screen.cell(9 + row, 5).bg == blue) found = found ? -1 : row;
        return found;
    }
    static void expect_colours(int row, int col, int width, int fg, int bg) {
        for (int c = col; c < col + width; ++c) {
            EXPECT_EQ(kit::screen.cell(row, c).fg, fg) << "row " << row << " column " << c;
            EXPECT_EQ(kit::screen.cell(row, c).bg, bg) << "row " << row << " column " << c;
        }
    }

    // The order of these two members matters: in_dir needs the path of dir, and members are
    // destroyed in reverse, so the working directory is left before the directory goes. Being
    // inside it lets the editor and count_records use bare file names.
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

// --- The list screen -------------------------------------------------------------------------

TEST_F(CharacterEditor, PlayerListRowsTheirColumnsAndColours) {
    // Statuses 0, 88 and 1 are spread over the three rows because only 1 draws ON, in column 74.
    Character a = hero("ALDRIC", 1), m = hero("~5MIRELLE", 2), g = hero("GRUNDOK", 3);
    a.title = "Knight";
    a.level = 7;
    a.experience = 12250;
    a.status = 0;
    m.title = "Sorceress of th";  // 15 characters: the list shows the first 12
    m.status = 88;
    g.status = 1;
    write("player.dat", {a, m, g});
    EXPECT_FALSE(run(players, ""));

    EXPECT_EQ(text(8, 26, 32), "         PLAYER  EDITOR         ");
    // Adds up to the 76 columns inside the frame: 7 blanks, 25 for the name, 2 blanks, 12 for the
    // title, 20 for level and experience, 10 for the status. From column 3 that puts the name at
    // 10, the title at 37 and "Level" at 49.
    const std::string row_a = std::string(7, ' ') + testutil::padded("ALDRIC", 25) + "  " +
                              testutil::padded("Knight", 12) + "Level 7   Exp 12250 " +
                              std::string(10, ' ');
    EXPECT_EQ(text(10, 3, 76), row_a);
    expect_colours(10, 3, 76, yellow, blue);
    EXPECT_EQ(highlighted_row(), 1);
    // Through the colour code: "~5" drawn as magenta, 23 characters of the 25.
    EXPECT_EQ(text(11, 10, 40), "MIRELLE" + std::string(20, ' ') + "Sorceress ofL");
    EXPECT_EQ(kit::screen.cell(11, 10).fg, magenta);
    // The title is yellow again, so the name's colour code does not leak into the rest of the row.
    EXPECT_EQ(kit::screen.cell(11, 37).fg, yellow);
    EXPECT_EQ(text(11, 49, 30), "Level 1   Exp 1002 " + std::string(11, ' '));  // Inn: no ON
    expect_colours(11, 37, 42, yellow, 0);
    EXPECT_EQ(text(12, 74, 5), "ON   ");
    EXPECT_EQ(text(13, 3, 76), std::string(76, ' '));
    for (int row = 10; row <= 18; ++row) EXPECT_EQ(text(row, 79, 1), "\xBA") << row;

    EXPECT_EQ(text(20, 1, 69),
              "           >> Use UP & DOWN arrow keys on numeric keypad to Highlight");
    expect_colours(20, 18, 11, bright_white, red);
    expect_colours(20, 12, 6, green, 0);
    EXPECT_EQ(text(22, 1, 76),
              "                  >>>ENTER     to Edit    (D)elete    (X) to exit           ");
    expect_colours(22, 15, 16, light_green, magenta);
    expect_colours(22, 44, 1, bright_white, 0);
    expect_colours(22, 56, 1, bright_white, 0);
    expect_colours(22, 45, 5, light_green, 0);
    EXPECT_EQ(text(23, 43, 12), std::string(12, ' '));
}

TEST_F(CharacterEditor, NumbersTooWideForTheirColumnsPushTheRestRight) {
    Character wide = hero("WIDE", 1), widest = hero("WIDEST", 2);
    wide.level = 123456;
    wide.experience = 7;
    wide.status = 1;
    // The smallest int has to be written as a subtraction, because 2147483648 does not fit an int
    // and the minus sign is applied only after the literal is read.
    widest.level = -2147483647 - 1;
    widest.experience = -2147483647 - 1;
    write("player.dat", {wide, widest});
    EXPECT_FALSE(run(players, ""));
    // Six digits push "Exp" from column 59 to 62, while ON keeps its place at column 74.
    EXPECT_EQ(text(10, 49, 30), "Level 123456 Exp 7       ON   ");
    // A minus sign takes the blank before the number. The row is cut at column 78, so the final 8
    // of -2147483648 is lost instead of overwriting the frame in column 79.
    EXPECT_EQ(text(11, 49, 30), "Level-2147483648 Exp-214748364");
    EXPECT_EQ(text(11, 79, 1), "\xBA");  // the frame stays
}

TEST_F(CharacterEditor, SysopBunchListShowsNamesAsCharactersAndExpOneColumnRight) {
    // The same kind of name that the player list draws in colour appears here with its "~4" as
    // plain characters. Status 1 is set to show that this list has no ON either: the row ends in
    // ten blanks.
    Character r = hero("~4RED", 1);
    r.status = 1;
    write("sysbunch.dat", {r});
    EXPECT_FALSE(run(sysop_bunch, ""));
    EXPECT_EQ(text(8, 26, 32), "      SYSOP'S BUNCH EDITOR      ");
    EXPECT_EQ(text(10, 3, 76), std::string(7, ' ') + testutil::padded("~4RED", 25) + "  " +
                                   testutil::padded("Title 1", 12) + "Level 1    Exp 1001 " +
                                   std::string(10, ' '));
    expect_colours(10, 10, 5, yellow, blue);
    EXPECT_EQ(text(23, 43, 12), "(A)dd Player");
    expect_colours(23, 43, 1, light_green, 0);
    expect_colours(23, 44, 1, bright_white, 0);
    expect_colours(23, 45, 10, light_green, 0);
}

TEST_F(CharacterEditor, NoCharactersEndsThePlayerEditorAfterOneKey) {
    kit::screen = kit::Screen{};
    // The message fills all 80 columns of row 23: 30 blanks, 18 characters, 32 blanks. With no key
    // to read the editor is still waiting, so run gives false; one key of any kind, here "z", then
    // ends it.
    EXPECT_FALSE(run(players, ""));  // waits for the key
    EXPECT_EQ(kit::screen.row_text(23),
              std::string(30, ' ') + "No players to Edit" + std::string(32, ' '));
    expect_colours(23, 1, 80, light_green, red);
    EXPECT_TRUE(run(players, "z"));
    EXPECT_TRUE(fs::exists(dir / "player.dat"));
    EXPECT_EQ(fs::file_size(dir / "player.dat"), 0u);
}

// The Sysop's Bunch list is where (A)dd lives: with no character it stays, with its frame,
// key lines and the message on row 24; Enter, D and the movement keys do nothing, X leaves.
TEST_F(CharacterEditor, NoCharactersKeepsTheSysopsBunchList) {
    kit::screen = kit::Screen{};
    // The "y" follows "d" on purpose: had D opened the removal question, the "y" would have
    // answered it. The "2" and "8" try both directions on a list with no row to highlight.
    EXPECT_FALSE(run(sysop_bunch, "z\rdy28"));
    EXPECT_EQ(kit::screen.row_text(24),
              std::string(30, ' ') + "No players to Edit" + std::string(32, ' '));
    expect_colours(24, 1, 80, light_green, red);
    EXPECT_EQ(text(23, 43, 12), "(A)dd Player");
    EXPECT_EQ(text(22, 19, 31), ">>>ENTER     to Edit    (D)elet");
    EXPECT_EQ(text(9, 2, 1), "\xC9");
    EXPECT_EQ(text(8, 26, 32), "      SYSOP'S BUNCH EDITOR      ");
    EXPECT_EQ(file("sysbunch.dat"), "");
    EXPECT_TRUE(run(sysop_bunch, "z\rx"));
    EXPECT_EQ(file("sysbunch.dat"), "");
}

TEST_F(CharacterEditor, ListWindowFollowsTheKeys) {
    // Nine rows are visible, and the window moves only when the highlight would leave it. With 12
    // characters, nine downs reach HERO 10, so the window starts at HERO 02. Twenty downs stop at
    // HERO 12 with HERO 04 on top; of the nine ups that follow, eight climb to row 1 and the ninth
    // scrolls to HERO 03. Unlike the pickers, the list stops at its ends and does not wrap.
    struct Case {
        int count;
        std::string keys;
        const char* first_name_shown;
        int row;
    } cases[] = {
        {5, "2222", "HERO 01", 5},
        {5, "22222", "HERO 01", 5},
        {12, "222222222", "HERO 02", 9},
        {12, std::string(20, '2'), "HERO 04", 9},
        {12, std::string(20, '2') + std::string(9, '8'), "HERO 03", 1},
    };
    for (const Case& c : cases) {
        write("player.dat", heroes(c.count));
        EXPECT_FALSE(run(players, c.keys));
        EXPECT_EQ(text(10, 10, 7), c.first_name_shown) << c.count << " " << c.keys;
        EXPECT_EQ(highlighted_row(), c.row) << c.count << " " << c.keys;
    }
    // X leaves the editor.
    EXPECT_TRUE(run(players, "22x"));
}

// --- Removal ---------------------------------------------------------------------------------

TEST_F(CharacterEditor, RemovalAsksAndOnlyYesRemoves) {
    struct Case {
        const EditorSettings& settings;
        const char* question;
    } cases[] = {{players, "Delete Character from Record [y/N]? "},
                 {sysop_bunch, "Delete Character from Record (y/N)? "}};
    for (const Case& c : cases) {
        write(c.settings.file_name, heroes(3));
        EXPECT_FALSE(run(c.settings, "2D"));
        // The box covers columns 35 to 73. Its 39 columns are two corners around 37 line
        // characters, and on the middle row a frame character and a blank, the 36 characters of
        // the question and the closing frame.
        EXPECT_EQ(text(12, 35, 39), "\xC9" + std::string(37, '\xCD') + "\xBB");
        EXPECT_EQ(text(13, 35, 39), std::string("\xBA ") + c.question + "\xBA");
        EXPECT_EQ(text(14, 35, 39), "\xC8" + std::string(37, '\xCD') + "\xBC");
        expect_colours(12, 35, 39, bright_white, red);
        expect_colours(13, 37, 36, light_green, red);
        expect_colours(13, 73, 1, bright_white, red);
        // Enter counts as no, and so does a second D, so a repeated key press cannot remove
        // anything. The file is not written again between answers: each one must leave it whole
        // for the next.
        for (const char* answer : {"n", "\r", "x", "D"}) {
            EXPECT_FALSE(run(c.settings, std::string("2d") + answer));
            EXPECT_EQ(file(c.settings.file_name), bytes_of(heroes(3))) << answer;
        }
        // Both letters work in either case. After the removal the list is drawn again from the
        // shortened file, HERO 03 moves up to the second row and the highlight returns to the
        // first. The check for temp.dat makes sure no working copy is left behind.
        EXPECT_FALSE(run(c.settings, "2dY"));
        std::vector<Character> left = heroes(3);
        left.erase(left.begin() + 1);
        EXPECT_EQ(file(c.settings.file_name), bytes_of(left));
        EXPECT_FALSE(fs::exists(dir / "temp.dat"));
        EXPECT_EQ(text(11, 10, 7), "HERO 03");
        EXPECT_EQ(highlighted_row(), 1);
    }
}

TEST_F(CharacterEditor, RemovalAtTheEndMovesTheWindowBack) {
    write("player.dat", heroes(12));
    // Eleven downs put HERO 12 on the last row with HERO 04 on top. With 11 characters left, a
    // full window of nine can start no later than HERO 03, so it moves back by one instead of
    // showing an empty row.
    EXPECT_FALSE(run(players, std::string(11, '2') + "Dy"));
    std::vector<Character> left = heroes(11);
    EXPECT_EQ(file("player.dat"), bytes_of(left));
    EXPECT_EQ(text(10, 10, 7), "HERO 03");
    EXPECT_EQ(text(18, 10, 7), "HERO 11");
    EXPECT_EQ(highlighted_row(), 1);
}

TEST_F(CharacterEditor, RemovingTheLastCharacterEndsThePlayerEditorOnTheNextListing) {
    write("player.dat", heroes(1));
    // The removal returns to the list, which finds no characters and puts up the message. The
    // second run starts on the file this one emptied, so the message is there at once and the
    // first key ends the editor.
    EXPECT_FALSE(run(players, "dy"));
    EXPECT_EQ(text(23, 31, 18), "No players to Edit");
    EXPECT_TRUE(run(players, "dyx"));
    EXPECT_EQ(file("player.dat"), "");
}

// --- The edit screen -------------------------------------------------------------------------

TEST_F(CharacterEditor, EditScreenShowsNineFieldsAndTheFooter) {
    Character c = hero("~5MIRELLE", 2);
    c.weapon = 5;
    c.armour = 12;  // outside the armour names
    c.status = 88;
    write("player.dat", {hero("ALDRIC", 1), c});
    EXPECT_FALSE(run(players, "2\r"));
    // The values follow from id 2: life points 11 + 2, gold 100 * 2, bank gold 80 + 2. Numbers and
    // most names from a table have a blank on both sides, and an armour outside the table is shown
    // with its number instead of failing.
    const char* rows[][2] = {
        {"Name", " MIRELLE"},     {"Experience", " 1002 "},    {"Level", " 1 "},
        {"Life Pts", " 13 "},     {"Hit Points", " 17 "},      {"Gold on hand", " 200 "},
        {"Gold in Bank", " 82 "}, {"Weapon", " Super Sword "}, {"Armour", " Unknown (12)"},
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(text(10 + i, 3, 47), testutil::padded(field_row(rows[i][0], rows[i][1]), 47))
            << i;
    EXPECT_EQ(kit::screen.cell(10, 26).fg, magenta);  // the name through the colour code
    expect_colours(10, 3, 23, yellow, blue);
    expect_colours(11, 3, 47, yellow, 0);
    EXPECT_EQ(highlighted_row(), 1);
    // Column 50 of row 9 tells the two screens apart: here it is a corner of the field panel, on
    // the list screen a plain piece of the top line. A later test relies on this to see which
    // screen is up.
    EXPECT_EQ(text(9, 50, 1) + text(9, 54, 1) + text(9, 61, 1), "\xBB\xC9\xCA");
    EXPECT_EQ(text(18, 50, 1) + text(18, 79, 1), "\xBA\xBA");
    EXPECT_EQ(text(22, 1, 51), "          >>>ENTER     selects highlighted option  ");
    EXPECT_EQ(text(22, 55, 18), "(X) to Exit & Save");
    expect_colours(22, 7, 16, light_green, magenta);
    expect_colours(22, 55, 1, light_blue, 0);
    expect_colours(22, 56, 1, light_green, 0);
    expect_colours(22, 57, 16, light_blue, 0);
    expect_colours(20, 18, 11, bright_white, red);

    // The last window: fields 10 to 18, Status on the last row.
    EXPECT_FALSE(run(players, "2\r" + std::string(20, '2')));
    EXPECT_EQ(text(10, 3, 20), "   Attack Spell     ");
    EXPECT_EQ(text(10, 24, 11), ": Fireball ");
    EXPECT_EQ(text(18, 3, 27), field_row("Status", " Inn "));
    EXPECT_EQ(highlighted_row(), 9);
}

TEST_F(CharacterEditor, FieldWindowStaysPutBetweenOpenings) {
    write("player.dat", heroes(2));
    // Scrolls the first character's fields to the end, leaves with X and opens the second
    // character. The field window still starts at field 10, although the highlighted row begins
    // again at 1.
    EXPECT_FALSE(run(players, "\r" + std::string(20, '2') + "x2\r"));
    EXPECT_EQ(text(10, 6, 12), "Attack Spell");
    EXPECT_EQ(text(18, 6, 6), "Status");
    EXPECT_EQ(highlighted_row(), 1);  // the edit row starts again at the first row
    EXPECT_EQ(text(10, 26, 8), "Fireball");
    // The list kept its own highlight meanwhile.
    EXPECT_FALSE(run(players, "\r" + std::string(20, '2') + "x2"));
    EXPECT_EQ(highlighted_row(), 2);
}

TEST_F(CharacterEditor, SysopBunchEditScreenHasNoStatus) {
    write("sysbunch.dat", {hero("~5MIRELLE", 1)});
    EXPECT_FALSE(run(sysop_bunch, "\r"));
    EXPECT_EQ(text(10, 3, 32), field_row("Name", " ~5MIRELLE"));
    expect_colours(10, 26, 9, yellow, blue);
    EXPECT_FALSE(run(sysop_bunch, "\r" + std::string(20, '2')));
    // Without Status there are 17 fields, so the last window holds 9 to 17 and starts at Armour,
    // one field earlier than in the player editor.
    EXPECT_EQ(text(10, 6, 6), "Armour");
    EXPECT_EQ(text(18, 6, 13), "Moves in Bank");
    EXPECT_EQ(highlighted_row(), 9);
    // Enter on the last row is the Moves in Bank entry, not Status.
    EXPECT_FALSE(run(sysop_bunch, "\r" + std::string(20, '2') + "\r"));
    EXPECT_EQ(text(21, 5, 26), "Enter new # Moves in Bank ");
}

TEST_F(CharacterEditor, EveryEditIsWrittenAtOnce) {
    using Change = std::function<void(Character&)>;
    // The keys include refusals that must leave no trace. "bob" is too short and 26 letters too
    // long for a name, 0 is refused for gold, 10000000 for bank gold and -3 for bank moves; the
    // entry is then asked again. An empty entry changes nothing. Fractions go to the nearest even
    // number at a half: 2.5 gives 2 and 3.5 gives 4. Trailing letters are dropped, so "12abc"
    // gives 12. In the pickers "8" wraps from the first choice to the last, such as level 9.
    struct Case {
        std::string keys;  // on the edit screen of the second character
        Change change;
    } cases[] = {
        {"\rbob\rBobby Blue\r", [](Character& c) { c.name = "BOBBY BLUE"; }},
        {"\r" + std::string(26, 'a') + "\r\r", [](Character&) {}},
        {"\r\r", [](Character&) {}},
        {to_field(2) + "\r12abc\r", [](Character& c) { c.experience = 12; }},
        {to_field(3) + "\r22\r", [](Character& c) { set_level(c, 3); }},
        {to_field(3) + "\r8\r", [](Character& c) { set_level(c, 9); }},
        {to_field(4) + "\r2.5\r", [](Character& c) { c.life_points = 2; }},
        {to_field(5) + "\r60\r", [](Character& c) { set_hit_points(c, 60); }},
        {to_field(6) + "\r0\r3.5\r", [](Character& c) { c.gold = 4; }},
        {to_field(6) + "\r\r", [](Character&) {}},
        {to_field(7) + "\r10000000\r9999999\r", [](Character& c) { c.bank_gold = 9999999; }},
        {to_field(8) + "\r2\r", [](Character& c) { change_weapon(c, 2); }},
        {to_field(9) + "\r8\r", [](Character& c) { change_armour(c, 9); }},
        {to_field(10) + "\r8\r", [](Character& c) { c.attack_spell = 6; }},
        {to_field(11) + "\r8\r", [](Character& c) { c.defense_spell = 3; }},
        {to_field(11) + "\r222\r", [](Character& c) { c.defense_spell = 1; }},
        {to_field(12) + "\r7\r", [](Character& c) { c.black_onyx = 7; }},
        {to_field(13) + "\r8\r", [](Character& c) { c.blue_diamonds = 8; }},
        {to_field(14) + "\r\r", [](Character& c) { c.magic_item = 1; }},
        {to_field(15) + "\r15\r", [](Character& c) { c.item_charges = 15; }},
        {to_field(16) + "\r16\r", [](Character& c) { c.moves = 16; }},
        {to_field(17) + "\r-3\r17\r", [](Character& c) { c.bank_moves = 17; }},
        {to_field(18) + "\r1", [](Character& c) { c.status = 1; }},
        {to_field(18) + "\r2", [](Character& c) { c.status = 0; }},
        {to_field(18) + "\rq3", [](Character& c) { c.status = 88; }},
        {to_field(18) + "\rX", [](Character&) {}},
        {to_field(8) + "\r22x", [](Character&) {}},  // a picker left with X
    };
    for (const Case& c : cases) {
        write("player.dat", heroes(3));
        // The keys run out while the editor is still open, so the change must already be in the
        // file without X having been pressed. Comparing all three records also catches an edit
        // written to the wrong place.
        EXPECT_FALSE(run(players, "2\r" + c.keys));
        std::vector<Character> expected = heroes(3);
        // Level, hit points, weapon and armour go through the functions of character_rules.h,
        // because such an edit may change more than one field. The test therefore checks that the
        // editor applies those rules, not the arithmetic inside them.
        c.change(expected[1]);
        EXPECT_EQ(file("player.dat"), bytes_of(expected)) << c.keys;
    }
}

TEST_F(CharacterEditor, AfterAnEntryTheEditScreenIsBackAndAfterPickerXTheList) {
    write("player.dat", heroes(2));
    // The first to_field(2) is used on the list, where the same "2" moves to the second character;
    // the next one moves to the Experience field.
    EXPECT_FALSE(run(players, to_field(2) + "\r" + to_field(2) + "\r5\r"));
    EXPECT_EQ(text(21, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(11, 3, 25), field_row("Experience", " 5 "));
    EXPECT_EQ(highlighted_row(), 2);
    EXPECT_TRUE(records::current_record.file.has_value());
    // X in a picker closes the file and goes back to the list screen.
    EXPECT_FALSE(run(players, "\r" + to_field(3) + "\r22x"));
    EXPECT_FALSE(records::current_record.file.has_value());
    EXPECT_EQ(text(9, 50, 1), "\xCD");  // the list frame
    EXPECT_EQ(text(10, 10, 7), "HERO 01");
    // The first X leaves the picker for the list and the second leaves the editor. In the next
    // line the first X leaves the edit screen instead, which takes the same number of steps.
    EXPECT_TRUE(run(players, "\r" + to_field(3) + "\r22xx"));
    EXPECT_TRUE(run(players, "\rxx"));
}

TEST_F(CharacterEditor, EntryPromptsAndInputFields) {
    // Here column is where the nine-column input field starts. It is given apart from the prompt
    // because the two do not always touch: the Hit Points prompt ends at column 28 and its field
    // still starts at 30.
    struct Case {
        int field;
        const char* prompt;
        int column;
    } cases[] = {
        {2, "Enter new Experience Pts ", 30},  {4, "Enter new # Life Points  ", 30},
        {5, "Enter new # Hit Points  ", 30},   {6, "Enter new Gold on Hand   ", 30},
        {7, "Enter new Gold in Bank   ", 30},  {12, "Enter new # Black Onyx's ", 30},
        {13, "Enter new # Blue Diamonds", 31}, {15, "Enter new # M.I. Charges ", 30},
        {16, "Enter new # Player Moves ", 30}, {17, "Enter new # Moves in Bank ", 31},
    };
    write("player.dat", heroes(1));
    for (const Case& c : cases) {
        // An entry refused once: the same prompt comes back, blanked first.
        EXPECT_FALSE(run(players, "\r" + to_field(c.field) + "\r123456789012\r"));
        const std::string prompt = c.prompt;
        EXPECT_EQ(text(21, 1, c.column - 1), "    " + testutil::padded(prompt, c.column - 5));
        expect_colours(21, 5, static_cast<int>(prompt.size()), green, 0);
        expect_colours(21, c.column, 9, light_green, red);
        EXPECT_EQ(kit::screen.cell(21, c.column + 9).bg, 0) << c.prompt;
        EXPECT_EQ(text(21, c.column, 9), std::string(9, ' '));
        // The cursor waits at the start of the emptied field, so the refused digits are gone and
        // typing begins afresh.
        EXPECT_EQ(kit::screen.row, 21);
        EXPECT_EQ(kit::screen.col, c.column);
    }
    EXPECT_FALSE(run(players, "\r\r"));
    // The prompt covers columns 5 to 52 in four colour runs of 15, 16, 7 and 10 characters, which
    // sets <ENTER> off in white. The input field at column 54 is 25 wide, the full length of a
    // stored name.
    EXPECT_EQ(text(21, 5, 48), "Enter new Name (4 letters min, <ENTER> to abort)");
    expect_colours(21, 5, 15, green, 0);
    expect_colours(21, 20, 16, magenta, 0);
    expect_colours(21, 36, 7, bright_white, 0);
    expect_colours(21, 43, 10, magenta, 0);
    expect_colours(21, 54, 25, light_green, red);
    EXPECT_EQ(kit::screen.col, 54);

    EXPECT_FALSE(run(players, "\r" + to_field(18) + "\r"));
    EXPECT_EQ(text(21, 5, 58), "Change to :  (1) Online   (2) Offline   (3) Inn   (X) Exit");
    // These columns hold the keys to press: 1, 2, 3 and X.
    for (int col : {19, 32, 46, 56}) expect_colours(21, col, 1, light_green, 0);
    expect_colours(21, 20, 6, green, 0);
}

TEST_F(CharacterEditor, PickersWrapAndStartOnTheFirstChoice) {
    write("player.dat", heroes(1));
    EXPECT_FALSE(run(players, "\r" + to_field(3) + "\r"));
    // Choice n stands on screen row 9 + n in columns 55 to 78, beside the fields. The frame in
    // column 79 must survive the full-width highlight.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(text(9 + n, 55, 24),
                  testutil::padded("     Level  " + std::to_string(n) + " ", 24));
    expect_colours(10, 55, 24, yellow, blue);
    expect_colours(11, 55, 24, yellow, 0);
    EXPECT_EQ(text(10, 79, 1), "\xBA");

    EXPECT_FALSE(run(players, "\r" + to_field(11) + "\r8"));  // up from Heal I
    EXPECT_EQ(text(12, 55, 8), "Heal III");
    EXPECT_EQ(kit::screen.cell(12, 55).bg, blue);
    EXPECT_EQ(kit::screen.cell(10, 55).bg, 0);
    EXPECT_EQ(text(13, 55, 24), std::string(24, ' '));  // index 0 "None" is never offered
    EXPECT_FALSE(run(players, "\r" + to_field(11) + "\r8" + "2"));  // down from Heal III
    EXPECT_EQ(kit::screen.cell(10, 55).bg, blue);
    EXPECT_FALSE(run(players, "\r" + to_field(8) + "\r"));
    // Row 14 is the fifth choice, and the edit screen shows the same name for weapon 5, so picker
    // rows and stored numbers agree.
    EXPECT_EQ(text(14, 55, 12), "Super Sword ");
    EXPECT_EQ(text(18, 55, 13), "Thunder Sword");
}

TEST_F(CharacterEditor, NameEndingInALineMarkStaysOnItsRow) {
    // The name fills its 25 characters exactly: 3 letters, the two of the colour code, 19 blanks
    // and the "|" at the very end. Drawn without the code it is 23 wide, so the mark lands in
    // column 32 of the list. If it were taken as a line break, the level and the next character
    // would move down; the checks on rows 10 and 11 would show it.
    write("player.dat", {hero("ABC~2" + std::string(19, ' ') + "|", 1), hero("DEF", 2)});
    EXPECT_FALSE(run(players, "2"));
    EXPECT_EQ(text(10, 10, 27), "ABC" + std::string(19, ' ') + "|    ");
    EXPECT_EQ(text(10, 49, 7), "Level 1");
    EXPECT_EQ(text(11, 10, 3), "DEF");
    EXPECT_FALSE(run(players, "\r"));
    EXPECT_EQ(text(10, 26, 24), "ABC" + std::string(19, ' ') + "| ");
    EXPECT_EQ(text(11, 6, 10), "Experience");
}

// --- Add -------------------------------------------------------------------------------------

TEST_F(CharacterEditor, AddAppendsTheStartingCharacter) {
    write("sysbunch.dat", heroes(1));
    EXPECT_FALSE(run(sysop_bunch, "a"));
    EXPECT_EQ(text(20, 18, 46), "* * * ADD NEW CHARACTER TO SYSOP's BUNCH * * *");
    expect_colours(20, 18, 46, bright_white, blue);
    EXPECT_EQ(text(22, 22, 23), "Name of new Character >");
    expect_colours(22, 22, 23, light_blue, 0);
    expect_colours(22, 45, 15, bright_white, red);
    EXPECT_EQ(kit::screen.col, 45);

    // Too short, too long: asked again; empty: nothing added.
    EXPECT_FALSE(run(sysop_bunch, "aab\r" + std::string(16, 'p') + "\r"));
    EXPECT_EQ(text(20, 18, 5), "* * *");
    EXPECT_TRUE(run(sysop_bunch, "aab\r\rx"));
    EXPECT_EQ(file("sysbunch.dat"), bytes_of(heroes(1)));

    EXPECT_FALSE(run(sysop_bunch, "aabcde\r"));
    // The name is stored in capitals and the record goes behind the existing one. The highlight
    // stays on the first row instead of following the new character.
    EXPECT_EQ(file("sysbunch.dat"),
              bytes_of({hero("HERO 01", 1), new_bunch_character("ABCDE", 24)}));
    EXPECT_EQ(text(11, 10, 5), "ABCDE");
    EXPECT_EQ(text(11, 60, 6), "Exp 1 ");
    EXPECT_EQ(highlighted_row(), 1);
    // Fifteen letters are accepted, and the same name twice.
    EXPECT_FALSE(run(sysop_bunch, "a" + std::string(15, 'z') + "\raAbCdE\r"));
    EXPECT_EQ(text(12, 10, 16), std::string(15, 'Z') + " ");
    EXPECT_EQ(text(13, 10, 6), "ABCDE ");
    // One original, ABCDE from the run before, the fifteen Zs and the second ABCDE: names are not
    // checked for duplicates.
    EXPECT_EQ(records::count_records("sysbunch.dat"), 4);
}

TEST_F(CharacterEditor, AddedCharacterIsListedAtTheEndAndCanBeRenamed) {
    write("sysbunch.dat", heroes(9));
    // Add accepts the three letters of NEW, although renaming asks for at least four. As the tenth
    // character it lies below the window, and nine downs scroll it to the last row.
    EXPECT_FALSE(run(sysop_bunch, "aNEW\r" + std::string(9, '2')));
    EXPECT_EQ(text(18, 10, 4), "NEW ");
    EXPECT_EQ(highlighted_row(), 9);
    const std::string long_name(25, 'Q');
    EXPECT_FALSE(run(sysop_bunch, std::string(9, '2') + "\r\r" + long_name + "\r"));
    // A record is 205 bytes, so the tenth starts at 9 * 205 = 1845. The name is its second field
    // of 25 bytes, behind the first name, and renaming touches only that one.
    EXPECT_EQ(file("sysbunch.dat").substr(9 * 205 + 25, 25), long_name);
    EXPECT_EQ(file("sysbunch.dat").substr(9 * 205, 25),
              testutil::padded("NEW", 25));  // the first name field keeps the added name
}

// Two spellings of the file on a case-sensitive file system: Add appends to the one the list
// shows, and the other is left alone.
TEST_F(CharacterEditor, AddAppendsToTheFileTheListShows) {
    struct Case {
        const char *listed, *other;
    } cases[] = {{"sysbunch.dat", "sysbunch.DAT"}, {"SYSBUNCH.DAT", "sysbunch.DAT"}};
    for (const Case& c : cases) {
        // Clears every spelling of the name, including those written by the previous case, so that
        // exactly the two files under test exist.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (files::lower_case(entry.path().filename().string()) == "sysbunch.dat")
                fs::remove(entry.path());
        write(c.listed, heroes(1));
        // The other file holds three characters, so had the list been read from it, the second row
        // would show HERO 02 and not NEW.
        write(c.other, heroes(3));
        EXPECT_FALSE(run(sysop_bunch, "anew\r"));
        EXPECT_EQ(file(c.listed), bytes_of({hero("HERO 01", 1), new_bunch_character("NEW", 24)}))
            << c.listed;
        EXPECT_EQ(file(c.other), bytes_of(heroes(3))) << c.other;
        EXPECT_EQ(text(11, 10, 4), "NEW ") << c.listed;
    }
}

TEST_F(CharacterEditor, PlayerEditorHasNoAdd) {
    write("player.dat", heroes(1));
    // The letters have no effect here, and the closing Enter just opens the edit screen, which
    // changes nothing by itself.
    EXPECT_FALSE(run(players, "aabc\r"));
    EXPECT_EQ(file("player.dat"), bytes_of(heroes(1)));
}

// --- Hostile text ----------------------------------------------------------------------------

// The checker itself: the presenter's own sequences pass, anything else that drives a
// terminal is found.
TEST(StrayControls, FindsControlBytesOutsideThePresentersSequences) {
    // The same byte can be fine in one character set and stray in the other: 0x9B is a glyph in
    // CP437 but a control in the UTF-8 cases. A sequence that breaks off, such as ESC [ 3 1
    // without its final letter, also counts as stray.
    const struct {
        const char* out;
        bool utf8, stray;
    } cases[] = {
        {"\x1b[0m\x1b[2J\x1b[H\x1b[10;3H\x1b[1;33;44mAB", true, false},
        {"\xe2\x86\x90[2J \xc2\xa2", true, false},  // the glyphs of ESC and 0x9B
        {"A\x07", true, true},
        {"\x1b]0;title\x07", true, true},
        {"\x1b[31", true, true},
        {"\xc2\x9b", true, true},  // U+009B, the C1 CSI
        {"\x9b", true, true},
        {"\x9b", false, false},  // a CP437 glyph
        {"\x7f", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testutil::first_stray_control(c.out, c.utf8).empty(), !c.stray) << c.out;
}

// A name and a title holding ESC, BEL, a C1 CSI byte and an OSC title sequence reach the
// terminal as harmless glyphs on the list screen, the edit screen and the removal box: the
// bytes the terminal code sent hold no control byte but its own sequences and show every
// cell of the screen.
TEST_F(CharacterEditor, ControlBytesInTextFieldsNeverReachTheTerminal) {
    // The literal is split because a hex escape takes every hex digit after it: joined up, the 2
    // of "2J" would become part of the byte 0x9B. The resulting 18 characters fit the name field
    // whole.
    Character evil = hero(
        "\x1b]0;pwned\x07\x9b"
        "2J\x1b[31m",
        1);
    // Exactly 12 characters, as many as the list shows of a title, so its last control byte is
    // drawn too.
    evil.title = "\x1b[2J\x07\x9b\x1b]2;x\x07";
    for (const EditorSettings* settings : {&players, &sysop_bunch}) {
        write(settings->file_name, {evil, hero("PLAIN", 2)});
        // The three scripts stop on the list, on the edit screen and in the removal box. With two
        // editors and two character sets that makes twelve outputs to check.
        for (const char* keys : {"", "\r", "d"}) {
            for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
                const std::string sent =
                    testutil::sent_to_terminal([&] { character_editor(*settings); }, keys, charset);
                EXPECT_EQ(testutil::sent_shows_safely(sent, kit::screen, charset), "")
                    << settings->file_name << " keys " << keys
                    << (charset == kit::Charset::utf8 ? " utf8" : " cp437");
            }
        }
        EXPECT_FALSE(run(*settings, ""));
        EXPECT_EQ(kit::screen.cell(10, 10).ch, 0x1B);  // shown, as a character
        // The name starts at column 10 and 0x9B is its eleventh character, hence column 20.
        EXPECT_EQ(kit::screen.cell(10, 20).ch, 0x9B);
    }
}

}  // namespace
}  // namespace caretaker
