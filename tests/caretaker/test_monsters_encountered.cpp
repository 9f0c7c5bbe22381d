// The encountered monsters editor driven by scripts of keys: the nine-row window with its
// scroll limit, adding and renaming, checked in the model and in the bytes of emonster.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caretaker/monsters/encountered_editor.h"
#include "kit/console.h"
#include "records/field.h"
#include "records/monster.h"
#include "util/monster_files.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

using records::Monster;
using testutil::numbered_monsters;
using testutil::sample_monster;

constexpr int name_col = 33;  // the name field follows a blank at column 32

class EncounteredEditor : public testing::Test {
  protected:
    void SetUp() override { testutil::copy_installation_files(dir.path()); }

    void write(const std::vector<Monster>& list) {
        testutil::write_monsters(dir / "emonster.dat", list);
    }
    bool run(const std::string& keys) {
        return testutil::run_screen(caretaker::encountered_monsters_editor, keys);
    }
    std::string file_bytes() { return testutil::read_file(dir / "emonster.dat"); }

    static std::string name_on(int row) {
        std::string name = kit::screen.row_text(row).substr(name_col - 1, Monster::name_width);
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
    static std::string highlighted() {
        for (int row = 10; row <= 18; ++row)
            if (kit::screen.cell(row, name_col).bg == 1) return name_on(row);
        return "";
    }
    // The record as an add or a rename writes it: `m` under the new name.
    static std::string renamed(Monster m, const std::string& name) {
        m.name = records::fixed_text(name, Monster::name_width);
        return testutil::monster_bytes(m);
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(EncounteredEditor, ListsNamesWithoutATrailingBlankAndTheFooter) {
    write({sample_monster("Cave Rat", 1), sample_monster("Bog Troll", 2)});
    EXPECT_FALSE(run(""));
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(8).substr(25, 32), "  ENCOUNTERED MONSTERS  EDITOR  ");
    EXPECT_EQ(s.row_text(10).substr(31, 21), " Cave Rat            ");
    EXPECT_EQ(s.row_text(11).substr(31, 21), " Bog Troll           ");
    EXPECT_EQ(s.cell(10, 32).bg, 1);
    EXPECT_EQ(s.cell(10, 52).bg, 1);
    EXPECT_EQ(s.cell(10, 53).bg, 0);
    EXPECT_EQ(s.cell(10, 53).fg, 4);  // not drawn: the frame's blank
    EXPECT_EQ(s.cell(11, 32).bg, 0);
    EXPECT_EQ(s.cell(11, 32).fg, 14);
    EXPECT_EQ(s.row_text(22).substr(9, 62),
              " ENTER  to Edit     (A)dd Monster     (X) to Exit to Main Menu");
    EXPECT_EQ(s.cell(22, 10).fg, 4);
    EXPECT_EQ(s.cell(22, 10).bg, 7);
    EXPECT_EQ(s.cell(22, 31).fg, 10);
    EXPECT_EQ(s.cell(22, 49).fg, 10);
    EXPECT_EQ(s.cell(22, 50).fg, 9);
    EXPECT_EQ(s.cell(20, 18).bg, 4);
}

// The highlight moves over all nine rows; the window's top goes at most to the number of
// records there were on entering.
TEST_F(EncounteredEditor, WindowFollowsTheKeys) {
    struct Case {
        int records;
        std::string keys;
        const char* top;
        const char* highlighted;
    };
    const Case cases[] = {
        {3, "22", "Monster 01", "Monster 03"},
        {3, "222", "Monster 01", "Monster 03"},  // the highlight stays on the last record
        {3, std::string(12, '2') + "8", "Monster 01", "Monster 02"},
        {3, std::string(12, '2') + std::string(6, '8'), "Monster 01", "Monster 01"},
        {12, std::string(8, '2'), "Monster 01", "Monster 09"},
        {12, std::string(9, '2'), "Monster 02", "Monster 10"},
        {12, std::string(20, '2'), "Monster 04", "Monster 12"},
        {12, std::string(20, '2') + std::string(9, '8'), "Monster 03", "Monster 03"},
    };
    for (const Case& c : cases) {
        write(numbered_monsters(c.records));
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(name_on(10), c.top) << c.records << " records, keys " << c.keys;
        EXPECT_EQ(highlighted(), c.highlighted) << c.records << " records, keys " << c.keys;
    }
}

// Nine added in one visit to a file of nine: the scroll limit is the count of each drawing,
// so the last of them is reached at once.
TEST_F(EncounteredEditor, ScrollLimitIsTheCountOfEachDrawing) {
    write(numbered_monsters(9));
    std::string keys;
    for (int i = 10; i <= 18; ++i) keys += "AAdded " + std::to_string(i) + "\r";
    EXPECT_FALSE(run(keys + std::string(30, '2')));
    EXPECT_EQ(testutil::monster_records(dir / "emonster.dat").size(), 18u);
    EXPECT_EQ(name_on(10), "Added 10");
    EXPECT_EQ(highlighted(), "Added 18");
}

TEST_F(EncounteredEditor, AddCopiesAllButTheNameFromTheRecordDrawnLast) {
    const std::vector<Monster> list = numbered_monsters(12);
    write(list);
    EXPECT_FALSE(run("ANewcomer\r"));
    EXPECT_EQ(file_bytes(), testutil::monster_file_bytes(list) + renamed(list[8], "Newcomer"));
    EXPECT_EQ(name_on(10), "Monster 01");  // the window and the highlight stay
    EXPECT_EQ(highlighted(), "Monster 01");
    EXPECT_EQ(kit::screen.cell(9, 2).fg, 4);  // back on the list, the frame drawn again

    // At the end of the file the record drawn last is the last one.
    write(list);
    EXPECT_FALSE(run(std::string(20, '2') + "aYoung Rat\r"));
    EXPECT_EQ(file_bytes(), testutil::monster_file_bytes(list) + renamed(list[11], "Young Rat"));
}

TEST_F(EncounteredEditor, AddAsksForThreeCharactersAndCutsToTwenty) {
    const std::vector<Monster> list = numbered_monsters(2);
    struct Case {
        std::string keys;
        std::string added;  // "" when nothing is written
    };
    const Case cases[] = {
        {"A\r", ""},
        {"Aab\r", ""},
        {"Aab\rabc\r", "abc"},
        {"Aab\r\r", ""},
        {"AA very long name for a monster\r", "A very long name for"},
    };
    for (const Case& c : cases) {
        write(list);
        EXPECT_FALSE(run(c.keys)) << c.keys;
        std::string expected = testutil::monster_file_bytes(list);
        if (!c.added.empty()) expected += renamed(list[1], c.added);
        EXPECT_EQ(file_bytes(), expected) << c.keys;
    }
}

TEST_F(EncounteredEditor, AddEntryIsDrawnBelowTheList) {
    write(numbered_monsters(2));
    EXPECT_FALSE(run("Aab\rxy"));  // refused, asked again, typing
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(19), std::string(80, ' '));
    EXPECT_EQ(s.row_text(20).substr(0, 28), "  (A)dd a new Monster       ");
    EXPECT_EQ(s.cell(20, 3).fg, 1);
    EXPECT_EQ(s.cell(20, 3).bg, 2);
    EXPECT_EQ(s.cell(20, 4).fg, 10);
    EXPECT_EQ(s.cell(20, 4).bg, 2);
    EXPECT_EQ(s.row_text(21), std::string(80, ' '));
    EXPECT_EQ(s.row_text(22).substr(0, 72),
              "  ** Enter New Monster Name (3 characters minimum)  <ENTER> to abort ** ");
    EXPECT_EQ(s.cell(22, 3).fg, 12);
    EXPECT_EQ(s.cell(22, 6).fg, 9);
    EXPECT_EQ(s.cell(22, 52).fg, 2);
    EXPECT_EQ(s.cell(22, 71).fg, 12);
    EXPECT_EQ(s.row_text(23).substr(0, 28), "  xy" + std::string(24, ' '));
    EXPECT_EQ(s.cell(23, 3).bg, 4);
    EXPECT_EQ(s.cell(23, 27).bg, 4);
    EXPECT_EQ(s.cell(23, 28).bg, 0);
    EXPECT_EQ(s.row, 23);
    EXPECT_EQ(s.col, 5);
}

TEST_F(EncounteredEditor, RenameShowsTheSelectedName) {
    write(numbered_monsters(2));
    EXPECT_FALSE(run("2E"));
    const kit::Screen& s = kit::screen;
    EXPECT_EQ(s.row_text(20).substr(0, 28), "  (E)dit selected Monster   ");
    EXPECT_EQ(s.cell(20, 4).fg, 10);
    EXPECT_EQ(s.row_text(21).substr(0, 24), "  Monster 02            ");
    EXPECT_EQ(s.cell(21, 3).fg, 10);
    EXPECT_EQ(s.cell(21, 3).bg, 0);
    EXPECT_EQ(s.row_text(22).substr(5, 45), "Enter New Monster Name (3 characters minimum)");
}

TEST_F(EncounteredEditor, RenameChangesOnlyTheNameOfTheHighlightedRecord) {
    const std::vector<Monster> list = {sample_monster("Twin", 1), sample_monster("Other", 2),
                                       sample_monster("Twin", 3)};
    struct Case {
        std::string keys;
        int renamed;  // index of the renamed record, -1 for none
        std::string name;
    };
    const Case cases[] = {
        {"22\rGhoul\r", 2, "Ghoul"},  // the second Twin, not the first
        {"\rGhoul\r", 0, "Ghoul"},
        {"2eGhoul\r", 1, "Ghoul"},
        {"2Eno\rThirty characters long, or so\r", 1, "Thirty characters lo"},
        {"2E\r", -1, ""},
        {"2Ex\r\r", -1, ""},
    };
    for (const Case& c : cases) {
        write(list);
        EXPECT_FALSE(run(c.keys)) << c.keys;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < list.size(); ++i)
            expected.push_back(static_cast<int>(i) == c.renamed ? renamed(list[i], c.name)
                                                                : testutil::monster_bytes(list[i]));
        EXPECT_EQ(testutil::monster_records(dir / "emonster.dat"), expected) << c.keys;
        EXPECT_EQ(file_bytes().size(), 3 * Monster::size);
    }
}

TEST_F(EncounteredEditor, EnterOnAnEmptyListDoesNothing) {
    const std::vector<Monster> list = {};
    write(list);
    EXPECT_FALSE(run("2\rEZ"));
    EXPECT_EQ(kit::screen.cell(9, 2).fg, 4);
    EXPECT_EQ(kit::screen.row_text(20).substr(0, 5), "     ");
    EXPECT_EQ(file_bytes(), testutil::monster_file_bytes(list));
}

// An empty file lists nothing; a monster added to it has zero numbers and blank texts.
TEST_F(EncounteredEditor, AddToAnEmptyFileWritesABlankRecordWithTheName) {
    for (bool missing : {true, false}) {
        std::filesystem::remove(dir / "emonster.dat");
        if (!missing) write({});
        EXPECT_FALSE(run("\r2ANew One\r"));
        const std::string blank = testutil::RecordBytes(240)
                                      .text(0, 20, "New One")
                                      .raw(20, std::string(16, '\0'))  // Level to DefRate
                                      .text(36, 200, "")               // the five texts
                                      .raw(236, std::string(4, '\0'));
        EXPECT_EQ(file_bytes(), blank);
        EXPECT_EQ(name_on(10), "New One");
        EXPECT_EQ(highlighted(), "New One");  // the highlight stays on the records
    }
}

TEST_F(EncounteredEditor, XLeavesTheEditor) {
    write(numbered_monsters(2));
    EXPECT_TRUE(run("x"));
    EXPECT_TRUE(run("A\rX"));
}

}  // namespace
