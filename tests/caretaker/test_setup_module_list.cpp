// Main-menu items I and D driven by scripts of keys: the list and its colours, adding with
// the 12-character name rule, the replace question and its slots, the whole-file delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caretaker/shell/main_menu.h"
#include "caretaker/shell/module_setup.h"
#include "kit/console.h"
#include "records/module_entry.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using caretaker::dungeon_list;
using caretaker::igm_list;
using caretaker::ModuleListSettings;

// One record of a list file: 12 characters of name and 63 of description, 75 bytes in all. The
// offsets in this file (75, 150, 225) and the count `size() / 75` rest on that length.
std::string entry(const std::string& name, const std::string& description) {
    return testutil::module_entry_bytes(name, description);
}

// n entries "prog0001.exe" ... with descriptions "Module 1" ...
std::string entries(int n) {
    // n must stay at 9 or below: "prog000" + one digit + ".exe" is exactly 12 characters, and a
    // two-digit number would make 13, more than the name field holds.
    std::string bytes;
    for (int i = 1; i <= n; ++i)
        bytes += entry("prog000" + std::to_string(i) + ".exe", "Module " + std::to_string(i));
    return bytes;
}

// Each test gets its own directory holding the installation files, and a list file exists there
// once the test writes it or the screen creates it. Tests run the screen on a script of keys, then
// read kit::screen and the bytes of the file.
class ModuleSetup : public testing::Test {
  protected:
    void SetUp() override { testutil::copy_installation_files(dir.path()); }

    // Runs the screen on the keys; true when it returned, false when the keys ran out.
    bool run(const std::string& keys, const ModuleListSettings& list = igm_list) {
        // When the keys run out, the screen stays as it stood while waiting for the next one. That
        // is why most tests expect false here and then check a prompt or a list: run("") stops at
        // the first prompt, run("d") at the delete question.
        return testutil::run_screen([&] { caretaker::module_setup(list); }, keys);
    }

    // Rows and columns count from 1, as in kit::screen.cell, while the row's string counts from 0,
    // hence col - 1. For example, text(8, 26, 32) gives columns 26 to 57.
    std::string text(int row, int col, int width) const {
        return kit::screen.row_text(row).substr(col - 1, width);
    }
    int fg(int row, int col) const { return kit::screen.cell(row, col).fg; }
    std::string file(const std::string& name = "igmdata.dat") const {
        return testutil::read_file(dir / name);
    }

    // dir must be declared before in_dir: members are built in this order, and in_dir is made from
    // dir's path. Both exist before SetUp copies files.
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

// The first visit must leave an empty file behind. The second starts from that file, and with no
// entries in it the key A leads straight to the name, with no slot question.
TEST_F(ModuleSetup, NoFileShowsAnEmptyListCreatesTheFileAndAddsRecord1) {
    EXPECT_FALSE(run(""));
    EXPECT_TRUE(fs::exists(dir / "igmdata.dat"));
    EXPECT_EQ(file(), "");
    EXPECT_EQ(text(8, 26, 32), "           IGM  SETUP           ");
    EXPECT_EQ(text(10, 1, 80), std::string(80, ' '));
    EXPECT_EQ(text(20, 1, 80), std::string(79, '\xC4') + " ");
    EXPECT_EQ(fg(20, 1), 15);
    EXPECT_EQ(text(21, 6, 41), "(A)dd a new IGM, (D)elete IGM or (E)xit? ");
    // The prompt starts at column 6, so its three key letters fall on columns 7 (A), 24 (D) and 40
    // (E). They are in colour 14 and the rest, brackets included, in 2.
    for (int col = 6; col <= 46; ++col)
        EXPECT_EQ(fg(21, col), col == 7 || col == 24 || col == 40 ? 14 : 2) << col;

    EXPECT_FALSE(run("amorvakia.exe\rThe Morvakian Dungeons\r"));
    EXPECT_EQ(file(), entry("morvakia.exe", "The Morvakian Dungeons"));
    EXPECT_EQ(text(18, 6, 7), "DONE...");
    EXPECT_EQ(fg(18, 6), 10);
}

TEST_F(ModuleSetup, ListShowsDescriptionsInTheirColoursAndNamesAtColumn60) {
    // Four whole records and 30 stray bytes: one description with colour codes, two empty ones,
    // and one of 46 visible characters. The last starts at column 17 and ends at 62, too far for a
    // name at column 60.
    testutil::write_file(dir / "igmdata.dat",
                         entry("morvakia.exe", "The ~5Morvakian~2 Dungeons") +
                             entry("empty   .exe", "") + entry("abc.ex      ", "") +
                             entry("long0001.exe", std::string(43, 'x') + "~3" + "yyy") +
                             std::string(30, 'p'));  // a partial record is not listed
    EXPECT_FALSE(run(""));
    // The label takes 16 columns, the description without its codes 22 and the blanks 21, which
    // makes 59, so the name starts at column 60. It is shown in capitals though stored in small
    // letters.
    EXPECT_EQ(text(10, 1, 80), "  IGM #  1 >>>  The Morvakian Dungeons" + std::string(21, ' ') +
                                   "(MORVAKIA.EXE)       ");
    EXPECT_EQ(fg(10, 3), 9);
    EXPECT_EQ(fg(10, 17), 12);  // before the first code: light red
    // "The " fills columns 17 to 20, so ~5 takes effect at 21. After ~2 comes a blank at 30, and
    // the D of Dungeons is at 31.
    EXPECT_EQ(fg(10, 21), 5);
    EXPECT_EQ(fg(10, 31), 2);
    EXPECT_EQ(fg(10, 60), 7);
    EXPECT_EQ(fg(10, 73), 7);
    // Nothing between ">>>  " and the name, also when the name ends in blanks.
    EXPECT_EQ(text(11, 1, 80), "  IGM #  2 >>>" + std::string(45, ' ') + "(EMPTY   .EXE)       ");
    EXPECT_EQ(text(12, 60, 14), "(ABC.EX      )");
    // A description that reaches past column 59 puts the name on the next line.
    EXPECT_EQ(text(13, 17, 46), std::string(43, 'x') + "yyy");
    // The 43 x's end at column 59, so column 60 holds the first y, the first character after the
    // ~3 code.
    EXPECT_EQ(fg(13, 60), 3);
    EXPECT_EQ(text(14, 1, 80), std::string(59, ' ') + "(LONG0001.EXE)       ");
    EXPECT_EQ(text(15, 1, 80), std::string(80, ' '));
}

// When the layout above (a second row for a name after a long description) does not fit rows
// 10 to 18, every description is cut to end by column 59 (colour codes take no column) and
// each entry takes one row; of a file of more than nine entries the first nine are shown and
// row 19 says how many more there are, in 7 on 0. The file is never changed.
TEST_F(ModuleSetup, EveryEntryOfTheFirstNineIsShownAndMoreAreCounted) {
    // Entry i: "long000i.exe" with 50 letters of the i-th after "a" (they reach column 66).
    auto long_entries = [](int n) {
        std::string bytes;
        // The extra "0" below 10 keeps the name at 12 characters for one-digit and two-digit
        // numbers alike: long0009.exe, long0010.exe.
        for (int i = 1; i <= n; ++i)
            bytes += entry("long00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".exe",
                           std::string(50, static_cast<char>('a' + i)));
        return bytes;
    };
    // 16 columns wide for i from 1 to 9, which puts the description at column 17. A two-digit i
    // would push it one column to the right.
    auto label = [](int i) { return "  IGM #  " + std::to_string(i) + " >>>  "; };
    // The cut row of long entry i: 43 letters (columns 17 to 59), its name at 60.
    auto cut_row = [&](int i) {
        // 16 columns of label, 43 letters, 14 of name and 7 blanks make the 80 of a row. This too
        // holds for one-digit i.
        return label(i) + std::string(43, static_cast<char>('a' + i)) + "(LONG000" +
               std::to_string(i) + ".EXE)" + std::string(7, ' ');
    };
    // The cases stand on both sides of the limit of nine rows (10 to 18). Nine long entries would
    // need 18 rows, so they are cut; four long and one short need 4 * 2 + 1 = 9 and keep their
    // second rows. The twelve short ones repeat the first three names, so the count goes by
    // records and not by different names.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> rows;  // rows 10 to 19, whole
    } cases[] = {
        {"nine long descriptions: cut",
         long_entries(9),
         {cut_row(1), cut_row(2), cut_row(3), cut_row(4), cut_row(5), cut_row(6), cut_row(7),
          cut_row(8), cut_row(9), std::string(80, ' ')}},
        {"twelve long descriptions: cut, and the three more counted",
         long_entries(12),
         {cut_row(1), cut_row(2), cut_row(3), cut_row(4), cut_row(5), cut_row(6), cut_row(7),
          cut_row(8), cut_row(9), "  (3 more entries in igmdata.dat)" + std::string(47, ' ')}},
        {"twelve short ones",
         entries(9) + entries(3),
         {label(1) + "Module 1" + std::string(35, ' ') + "(PROG0001.EXE)       ",
          label(2) + "Module 2" + std::string(35, ' ') + "(PROG0002.EXE)       ",
          label(3) + "Module 3" + std::string(35, ' ') + "(PROG0003.EXE)       ",
          label(4) + "Module 4" + std::string(35, ' ') + "(PROG0004.EXE)       ",
          label(5) + "Module 5" + std::string(35, ' ') + "(PROG0005.EXE)       ",
          label(6) + "Module 6" + std::string(35, ' ') + "(PROG0006.EXE)       ",
          label(7) + "Module 7" + std::string(35, ' ') + "(PROG0007.EXE)       ",
          label(8) + "Module 8" + std::string(35, ' ') + "(PROG0008.EXE)       ",
          label(9) + "Module 9" + std::string(35, ' ') + "(PROG0009.EXE)       ",
          "  (3 more entries in igmdata.dat)" + std::string(47, ' ')}},
        {"four long and one short fill rows 10 to 18: the layout is kept",
         long_entries(4) + entries(1),
         {label(1) + std::string(50, 'b') + std::string(14, ' '),
          std::string(59, ' ') + "(LONG0001.EXE)       ",
          label(2) + std::string(50, 'c') + std::string(14, ' '),
          std::string(59, ' ') + "(LONG0002.EXE)       ",
          label(3) + std::string(50, 'd') + std::string(14, ' '),
          std::string(59, ' ') + "(LONG0003.EXE)       ",
          label(4) + std::string(50, 'e') + std::string(14, ' '),
          std::string(59, ' ') + "(LONG0004.EXE)       ",
          label(5) + "Module 1" + std::string(35, ' ') + "(PROG0001.EXE)       ",
          std::string(80, ' ')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::write_file(dir / "igmdata.dat", c.bytes);
        EXPECT_FALSE(run(""));
        EXPECT_EQ(text(8, 26, 32), "           IGM  SETUP           ");
        // Index 0 is row 10 and index 9 is row 19, so each case must list ten rows.
        for (int row = 10; row <= 19; ++row)
            EXPECT_EQ(text(row, 1, 80), c.rows[static_cast<std::size_t>(row - 10)]) << row;
        for (int row = 10; row <= 18; ++row) {
            if (text(row, 3, 3) != "IGM") continue;  // a name's own row
            EXPECT_EQ(fg(row, 3), 9) << row;
            EXPECT_EQ(fg(row, 17), 12) << row;
        }
        // Cases without a count line skip the colours; the loop over the rows has already required
        // their row 19 to be blank. The line's 31 characters fill columns 3 to 33.
        if (text(19, 3, 1) == "(") {
            for (int col = 3; col <= 33; ++col) {
                EXPECT_EQ(fg(19, col), 7) << col;
                EXPECT_EQ(kit::screen.cell(19, col).bg, 0) << col;
            }
        }
        EXPECT_EQ(text(20, 1, 80), std::string(79, '\xC4') + " ");
        EXPECT_EQ(text(21, 1, 80),
                  "     (A)dd a new IGM, (D)elete IGM or (E)xit? " + std::string(34, ' '));
        EXPECT_EQ(file(), c.bytes);
        // The count is still the file's: with more than 8 entries A asks which slot.
        if (c.bytes.size() / 75 > 8) {
            // The cases of 9 and 12 entries get here; the one of 5 does not. The question offers
            // 1-9 even when the file holds 12.
            EXPECT_FALSE(run("a"));
            EXPECT_EQ(text(22, 6, 23), "What # to replace (1-9)");
        }
    }
}

// A cut description keeps its colour codes, which take no column; the dungeon list's longer
// label leaves it columns 21 to 59.
TEST_F(ModuleSetup, ACutDescriptionKeepsItsColours) {
    // Each description is 62 bytes with its code, within the 63 of the field, and 60 visible
    // letters. From column 21 those would run to 80, so nine entries cannot keep the two-row
    // layout.
    std::string bytes;
    for (int i = 1; i <= 9; ++i)
        bytes += entry("deep000" + std::to_string(i) + ".dun",
                       std::string(20, 'a') + "~3" + std::string(40, 'b'));
    testutil::write_file(dir / "dundata.dat", bytes);
    EXPECT_FALSE(run("", dungeon_list));
    for (int row = 10; row <= 18; ++row) {
        EXPECT_EQ(text(row, 1, 80), "  DUNGEON #  " + std::to_string(row - 9) + " >>>  " +
                                        std::string(20, 'a') + std::string(19, 'b') + "(DEEP000" +
                                        std::to_string(row - 9) + ".DUN)" + std::string(7, ' '))
            << row;
        EXPECT_EQ(fg(row, 21), 12) << row;
        // Column 40 holds the last a and 41 the first b, so the colour must change exactly here.
        // Were the code counted as two columns, the row would end two letters early.
        EXPECT_EQ(fg(row, 40), 12) << row;
        EXPECT_EQ(fg(row, 41), 3) << row;
        EXPECT_EQ(fg(row, 59), 3) << row;
        EXPECT_EQ(fg(row, 60), 7) << row;
    }
    // Exactly nine entries leave nothing to count, so row 19 stays blank.
    EXPECT_EQ(text(19, 1, 80), std::string(80, ' '));
}

TEST_F(ModuleSetup, DungeonSettings) {
    testutil::write_file(dir / "dundata.dat", entries(1));
    EXPECT_FALSE(run("", dungeon_list));
    EXPECT_EQ(text(8, 26, 32), "         DUNGEON SETUP          ");
    EXPECT_EQ(text(10, 1, 33), "  DUNGEON #  1 >>>  Module 1     ");
    EXPECT_EQ(text(10, 60, 14), "(PROG0001.EXE)");
    EXPECT_EQ(text(21, 6, 48), "[A]dd a new Dungeon, [D]elete Dungeon or [E]xit ");
    EXPECT_EQ(fg(21, 6), 1);
    EXPECT_EQ(fg(21, 7), 10);
    EXPECT_EQ(fg(21, 8), 1);
    EXPECT_EQ(fg(21, 9), 2);
    // Opening a list creates its file when there is none, so this shows that the dungeon list does
    // not touch the IGM file.
    EXPECT_FALSE(fs::exists(dir / "igmdata.dat"));

    testutil::write_file(dir / "dundata.dat", entries(8));
    EXPECT_FALSE(run("a", dungeon_list));
    EXPECT_EQ(text(22, 6, 23), "What # to replace [1-9]");
    // The slot is a single key with no Enter: with eight entries, 9 is the next free slot and the
    // add screen opens at once.
    EXPECT_FALSE(run("a9", dungeon_list));
    EXPECT_EQ(text(10, 25, 29), "* * * ADD A NEW DUNGEON * * *");
    EXPECT_EQ(fg(10, 25), 31);
    EXPECT_EQ(text(15, 6, 35), "Enter 8.3 filename (xxxxxxxx.xxx) >");
    EXPECT_EQ(text(15, 44, 12), "        .   ");
    EXPECT_EQ(fg(15, 44), 15);
    EXPECT_EQ(kit::screen.cell(15, 44).bg, 4);
    EXPECT_FALSE(run("a9deep0001.dun\r", dungeon_list));
    EXPECT_EQ(text(17, 6, 24), "Enter File Description >");
    EXPECT_EQ(text(17, 35, 40), std::string(40, ' '));
    // Column 74 is the last of the 40-column input field that starts at 35.
    EXPECT_EQ(kit::screen.cell(17, 74).bg, 4);
    EXPECT_FALSE(run("d", dungeon_list));
    EXPECT_EQ(text(22, 6, 47), "Individual DUNGEON delete not functional yet...");
    EXPECT_EQ(text(23, 7, 38), "Delete Entire DUNGEON data file [y/N]?");
    // Neither the add left at its description nor the delete question left unanswered has written
    // anything.
    EXPECT_EQ(file("dundata.dat"), entries(8));
}

TEST_F(ModuleSetup, FileNameOfAnyLengthBut12StartsTheAddScreenOver) {
    EXPECT_FALSE(run("ashort\r"));
    EXPECT_EQ(text(10, 27, 25), "* * * ADD A NEW IGM * * *");
    EXPECT_EQ(text(15, 44, 12), "        .   ");  // drawn again, empty
    EXPECT_EQ(text(17, 6, 24), std::string(24, ' '));
    // One A is enough for all four tries: names of 0, 13 and 11 characters each start the screen
    // over, and the fourth, of 12, is taken although it has no point. Only the length counts.
    EXPECT_FALSE(run("a\rmorvakia.exe1\r12345678901\rno-point-12c\rIt is stored as typed\r"));
    EXPECT_EQ(file(), entry("no-point-12c", "It is stored as typed"));
    EXPECT_EQ(text(17, 6, 24), "Enter file description >");
    EXPECT_EQ(text(17, 35, 21), "It is stored as typed");
}

TEST_F(ModuleSetup, SevenEntriesAddAnEighthWithoutAsking) {
    testutil::write_file(dir / "igmdata.dat", entries(7));
    // Seven entries are the most that add without a question. If one were asked, the n of the name
    // would be taken as the slot. The capital A works like the small one.
    EXPECT_FALSE(run("Anew00008.exe\rEighth\r"));
    EXPECT_EQ(file(), entries(7) + entry("new00008.exe", "Eighth"));
}

TEST_F(ModuleSetup, EightEntriesAskWhichSlot) {
    const std::string eight = entries(8);
    const std::string added = entry("added001.exe", "Added");
    // Slot k begins at byte (k - 1) * 75: slot 3 replaces bytes 150 to 224 and slot 9 begins at
    // 600, the end of the file, so it appends. The keys 0, x and Enter name no slot and leave the
    // file as it was.
    const struct {
        const char* keys;
        std::string after;
    } cases[] = {
        {"a9", eight + added},
        {"a3", eight.substr(0, 150) + added + eight.substr(225)},
        {"a1", added + eight.substr(75)},
        {"a0", eight},
        {"ax", eight},
        {"a\r", eight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        testutil::write_file(dir / "igmdata.dat", eight);
        const bool written = c.after != eight;
        // The name and description are typed just for a valid slot; after any other key the screen
        // has returned and would not read them.
        const std::string keys = c.keys + std::string(written ? "added001.exe\rAdded\r" : "");
        EXPECT_EQ(run(keys), !written);  // nothing written: back to the menu at once
        EXPECT_EQ(file(), c.after);
        if (!written) {
            EXPECT_EQ(text(22, 6, 23), "What # to replace (1-9)");
        }
    }
}

TEST_F(ModuleSetup, DescriptionIsCutAt63) {
    // 70 characters are typed and the first 63 are kept: the 60 d's and "012". With the name's 12
    // that fills the 75 bytes of a record.
    const std::string typed = std::string(60, 'd') + "0123456789";
    EXPECT_FALSE(run("amorvakia.exe\r" + typed + "\r"));
    EXPECT_EQ(file(), "morvakia.exe" + typed.substr(0, 63));
    EXPECT_EQ(file().size(), 75u);
}

// The two spellings must be two separate files, so this test needs a file system that tells
// capitals from small letters.
TEST_F(ModuleSetup, WholeFileDeleteRemovesEverySpelling) {
    testutil::write_file(dir / "igmdata.dat", entries(2));
    testutil::write_file(dir / "IGMDATA.DAT", entries(3));
    // No is the default: n, N and a bare Enter all return to the menu and keep the file.
    for (const char* no : {"dn", "d\r", "dN"}) {
        EXPECT_TRUE(run(no)) << no;
        EXPECT_EQ(file(), entries(2));
    }
    EXPECT_EQ(text(22, 6, 43), "Individual IGM delete not functional yet...");
    EXPECT_EQ(fg(22, 6), 5);
    EXPECT_EQ(text(23, 7, 34), "Delete Entire IGM data file (y/N)?");
    EXPECT_EQ(fg(23, 7), 6);

    EXPECT_FALSE(run("Dy"));
    EXPECT_FALSE(fs::exists(dir / "igmdata.dat"));
    EXPECT_FALSE(fs::exists(dir / "IGMDATA.DAT"));
    // The question ends at column 40 and two blanks follow, so DONE starts at 43, the column whose
    // colour is checked next.
    EXPECT_EQ(text(23, 7, 40), "Delete Entire IGM data file (y/N)?  DONE");
    EXPECT_EQ(fg(23, 43), 3);
    // The next visit shows an empty list.
    EXPECT_FALSE(run(""));
    EXPECT_EQ(text(10, 1, 80), std::string(80, ' '));
    EXPECT_EQ(file(), "");
}

TEST_F(ModuleSetup, OtherKeysReturnAtOnce) {
    testutil::write_file(dir / "igmdata.dat", entries(2));
    // The digit 8 is among the keys that leave this screen, while the main menu's script below
    // uses it on the way to an item.
    for (const char* key : {"e", "E", "x", "\r", "8"}) {
        EXPECT_TRUE(run(key)) << key;
        EXPECT_EQ(file(), entries(2));
    }
}

// The third script reaches the dungeon list without its letter, by digits and Enter. The keys run
// out inside the opened list, so its title is still on the screen when ScriptEnd comes out of
// main_menu.
TEST_F(ModuleSetup, MenuLettersIAndDOpenTheirLists) {
    const struct {
        const char* keys;
        const char* title;
    } cases[] = {{"i", "           IGM  SETUP           "},
                 {"D", "         DUNGEON SETUP          "},
                 {"8884\r", "         DUNGEON SETUP          "}};
    for (const auto& c : cases) {
        kit::ScriptedKeys script(c.keys);
        kit::set_key_source(&script);
        EXPECT_THROW(caretaker::main_menu(), kit::ScriptEnd);
        EXPECT_EQ(text(8, 26, 32), c.title) << c.keys;
    }
}

}  // namespace
