// Screen files, the banner, the frames and key and line input, checked in the model.
#include <gtest/gtest.h>

#include <vector>

#include "kit/console.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

// Fixture for the tests below. Each test starts from a blank model and an empty last_key, and
// works in a temporary directory of its own, so the screen files it writes can be asked for by
// bare name.
class ScreenKit : public testing::Test {
  protected:
    void SetUp() override {
        kit::screen = kit::Screen{};
        kit::last_key.clear();
    }
    // The key source is a ScriptedKeys local to the test body, which is already destroyed when
    // TearDown runs; dropping the pointer keeps a later test from reading through it.
    void TearDown() override { kit::set_key_source(nullptr); }
    // The order of these two members matters: in_dir is built from dir's path, and as members are
    // destroyed in reverse it is gone before the directory is.
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(ScreenKit, ScreenFileMovesColoursClearsAndEndsTheLastLine) {
    testutil::write_file(dir / "t.ans",
                         "\x1b[31mjunk\x1b[2J\x1b[1;33;44mAB\r\n"  // clear homes the cursor
                         "\x1b[5;10Hxy\x1b[2Dz\x1b[s\x1b[3Bq\x1b[uw\r\n"
                         "\x1b[0m\x1b[99zlast");  // unknown sequence skipped, no line end
    kit::show_screen_file("t.ans");
    EXPECT_EQ(kit::screen.row_text(1).substr(0, 6), "AB    ");
    EXPECT_EQ(kit::screen.cell(1, 1).fg, 14);  // bold yellow
    EXPECT_EQ(kit::screen.cell(1, 1).bg, 1);
    // The path on row 5: xy fills columns 10 and 11, two steps left put z over the x, and column
    // 11 is saved. The cursor goes three rows down for the q at row 8, column 11, then back to the
    // saved place, where w replaces the y.
    EXPECT_EQ(kit::screen.row_text(5).substr(9, 3), "zw ");
    EXPECT_EQ(kit::screen.cell(8, 11).ch, 'q');
    EXPECT_EQ(kit::screen.row_text(6).substr(0, 5), "last ");
    EXPECT_EQ(kit::screen.cell(6, 1).fg, 7);
    EXPECT_EQ(kit::screen.row, 7);  // a line end was added after the last line
    EXPECT_EQ(kit::screen.col, 1);
}

TEST_F(ScreenKit, ScreenFileStopsAtTheEndMarkAndLinesOfEightyDoNotDoubleSpace) {
    // Eighty characters fill row 1 and leave the cursor in column 80 with the wrap still pending,
    // so the CR LF after them moves to row 2 and not to row 3. The byte 0x1a ends the shown part;
    // without that rule SAUCE would stand on row 3, where the cursor is after "next".
    testutil::write_file(dir / "u.ans", std::string(80, 'x') + "\r\nnext\r\n\x1aSAUCE");
    kit::show_screen_file("u.ans");
    EXPECT_EQ(kit::screen.row_text(1), std::string(80, 'x'));
    EXPECT_EQ(kit::screen.row_text(2).substr(0, 5), "next ");
    EXPECT_EQ(kit::screen.row_text(3), std::string(80, ' '));
}

TEST_F(ScreenKit, EmptyScreenFileShowsNothingAndNamesMatchAnyCase) {
    // The file is stored in capitals and asked for in small letters. A name that was not matched
    // would throw, as the next test shows, so coming back from the call is itself part of the
    // check.
    testutil::write_file(dir / "EMPTY.ANS", "");
    kit::show_screen_file("empty.ans");
    EXPECT_EQ(kit::screen.row_text(1), std::string(80, ' '));
}

TEST_F(ScreenKit, MissingScreenFileIsAFileError) {
    try {
        kit::show_screen_file("menu1.ans");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "menu1.ans: No such file or directory");
    }
}

// A screen file is read up to 1 MiB (1048576 bytes); one byte more is refused, naming it.
TEST_F(ScreenKit, ScreenFileOfMoreThanOneMiBIsRefused) {
    // Each line is 80 bytes but only 78 columns wide, so no line reaches the right edge.
    std::string line = std::string(78, 'x') + "\r\n";
    std::string at_the_bound;
    while (at_the_bound.size() + line.size() <= 1048576) at_the_bound += line;
    // 13107 lines of 80 bytes make 1048560, so 16 bytes of 'y' bring the file to exactly 1048576,
    // with no line end after them.
    at_the_bound += std::string(1048576 - at_the_bound.size(), 'y');
    testutil::write_file(dir / "big.ans", at_the_bound);
    kit::show_screen_file("big.ans");
    // The last line is written on row 25; the line end added after it scrolls the screen once,
    // which leaves the 'y's on row 24.
    EXPECT_EQ(kit::screen.cell(24, 1).ch, 'y');
    testutil::write_file(dir / "big.ans", at_the_bound + "z");
    try {
        kit::show_screen_file("big.ans");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "big.ans: larger than 1048576 bytes");
    }
}

TEST_F(ScreenKit, BannerPutsTheTitleOnRow8AndLeavesItsColours) {
    // The banner file only clears and homes, so whatever is found on row 8 was put there by
    // show_banner itself.
    testutil::write_file(dir / "banner.ans", "\x1b[2J\x1b[H");
    for (const std::string& title : {std::string("short"), std::string(40, 'T')}) {
        kit::screen_title = title;
        kit::show_banner();
        // Index 25 is column 26: both the 5 and the 40 character title start there, so the title
        // is not centred.
        EXPECT_EQ(kit::screen.row_text(8).substr(25, title.size()), title);
        EXPECT_EQ(kit::screen.cell(8, 26).fg, 15);
        EXPECT_EQ(kit::screen.cell(8, 26).bg, 4);
        EXPECT_EQ(kit::screen.row, 9);
        EXPECT_EQ(kit::screen.col, 1);
        // A character printed after the banner takes the current colours, which shows that 15 on 4
        // stays set and was not just used for the title.
        kit::print_text("x");
        EXPECT_EQ(kit::screen.cell(9, 1).fg, 15);
        EXPECT_EQ(kit::screen.cell(9, 1).bg, 4);
    }
}

TEST_F(ScreenKit, ListFrame) {
    kit::draw_list_frame();
    // The row adds up to 80 columns: corners in columns 2 and 79, and junctions that open upwards
    // in columns 21 and 61.
    const std::string top = " \xC9" + std::string(18, '\xCD') + "\xCA" + std::string(39, '\xCD') +
                            "\xCA" + std::string(17, '\xCD') + "\xBB ";
    EXPECT_EQ(kit::screen.row_text(9), top);
    for (int row = 10; row <= 18; ++row)
        EXPECT_EQ(kit::screen.row_text(row), " \xBA" + std::string(76, ' ') + "\xBA ");
    EXPECT_EQ(kit::screen.row_text(19), " \xC8" + std::string(76, '\xCD') + "\xBC ");
    EXPECT_EQ(kit::screen.cell(9, 21).fg, 4);
    EXPECT_EQ(kit::screen.row, 20);
    EXPECT_EQ(kit::screen.col, 1);
}

TEST_F(ScreenKit, TwoPanelFrame) {
    kit::draw_two_panel_frame();
    // The left panel has its corners in columns 2 and 50, the right one in 54 and 79, with three
    // blanks between. The junctions stay in columns 21 and 61, as in the list frame.
    const std::string top = " \xC9" + std::string(18, '\xCD') + "\xCA" + std::string(28, '\xCD') +
                            "\xBB   \xC9" + std::string(6, '\xCD') + "\xCA" +
                            std::string(17, '\xCD') + "\xBB ";
    EXPECT_EQ(kit::screen.row_text(9), top);
    EXPECT_EQ(kit::screen.row_text(14),
              " \xBA" + std::string(47, ' ') + "\xBA   \xBA" + std::string(24, ' ') + "\xBA ");
    EXPECT_EQ(kit::screen.row_text(19), " \xC8" + std::string(47, '\xCD') + "\xBC   \xC8" +
                                            std::string(24, '\xCD') + "\xBC ");
}

TEST_F(ScreenKit, WaitKeyStoresOneCharacterAndChangesNothingElse) {
    kit::ScriptedKeys keys("\r");
    kit::set_key_source(&keys);
    // A copy taken before the wait, so that an echo of the key anywhere on the screen would show
    // as a difference.
    const kit::Screen before = kit::screen;
    kit::wait_key();
    EXPECT_EQ(kit::last_key, std::string(1, '\r'));
    EXPECT_EQ(kit::screen.cells, before.cells);
    // The script held one key. A further wait throws ScriptEnd instead of blocking, and other
    // tests here use that to stop read_line in mid-entry.
    EXPECT_THROW(kit::wait_key(), kit::ScriptEnd);
}

TEST_F(ScreenKit, ReadLineEchoesCorrectsAndEndsTheLine) {
    // The text goes ab, a, ac, then empty after two of the three deletes; the third finds nothing
    // to take. The ESC before the Enter adds nothing and does not swallow it. The literals are
    // split because c and d are hex digits and would otherwise be read as part of the escape
    // before them.
    kit::ScriptedKeys keys(
        "ab\x08"
        "c\x7f\x7f\x7f"
        "dog\x1b\r");
    kit::set_key_source(&keys);
    kit::move_to(kit::screen, 3, 10);
    kit::set_colours(kit::screen, 15, 1);
    EXPECT_EQ(kit::read_line(), "dog");
    // Only "dog" is left on the row, with blanks after it.
    EXPECT_EQ(kit::screen.row_text(3).substr(9, 5), "dog  ");
    EXPECT_EQ(kit::screen.cell(3, 10).bg, 1);
    EXPECT_EQ(kit::screen.row, 4);
    EXPECT_EQ(kit::screen.col, 1);
}

TEST_F(ScreenKit, ReadLineTakesLongTextAcrossTheEdgeAndBacksOverIt) {
    kit::ScriptedKeys keys(std::string(300, 'x') + "\x08\r");
    kit::set_key_source(&keys);
    kit::move_to(kit::screen, 1, 1);
    // Of the 300 characters 255 are taken and 45 ignored; the backspace then removes one of those
    // held, giving 254.
    EXPECT_EQ(kit::read_line(), std::string(254, 'x'));
    // 255 characters from column 1 fill three rows and 15 columns of row 4. The backspace blanks
    // the fifteenth.
    EXPECT_EQ(kit::screen.row_text(4).substr(0, 15), std::string(14, 'x') + " ");
}

// The cursor and editing keys as a terminal sends them.
const std::string left = "\x1b[D", right = "\x1b[C", up = "\x1b[A", down = "\x1b[B",
                  home = "\x1b[H", end = "\x1b[F", del = "\x1b[3~", ins = "\x1b[2~",
                  page_up = "\x1b[5~", page_down = "\x1b[6~", f1 = "\x1bOP",
                  ctrl_left = "\x1b[1;5D";

TEST_F(ScreenKit, WaitKeyGivesCursorKeysAsDigitsAndPageKeysOnlyWhenAsked) {
    // The script is read in three stretches: four cursor keys; then a keypad 8 and a q with keys
    // between them that are skipped; then page keys that are asked for, and a Delete that is still
    // skipped.
    kit::ScriptedKeys keys(testutil::typed(up + down + left + right + "\x1bOx" + page_down + home +
                                           end + del + f1 + "q" + page_up + home + end + page_down +
                                           del + "z"));
    kit::set_key_source(&keys);
    std::string got;
    for (int i = 0; i < 4; ++i) {
        kit::wait_key();
        got += kit::last_key;
    }
    EXPECT_EQ(got, "8246");
    // Page keys, Delete and F1 are passed over where they are not asked for.
    EXPECT_EQ(kit::wait_key(), '8');
    EXPECT_EQ(kit::wait_key(), 'q');
    EXPECT_EQ(kit::last_key, "q");
    const kit::PageKeys asked = kit::PageKeys::returned;
    EXPECT_EQ(kit::wait_key(asked), kit::key_page_up);
    // A page key has no character, so last_key is emptied and does not keep the q from the wait
    // before.
    EXPECT_EQ(kit::last_key, "");
    EXPECT_EQ(kit::wait_key(asked), kit::key_home);
    EXPECT_EQ(kit::wait_key(asked), kit::key_end);
    EXPECT_EQ(kit::wait_key(asked), kit::key_page_down);
    EXPECT_EQ(kit::wait_key(asked), 'z');  // Delete is no page key
    EXPECT_EQ(kit::last_key, "z");
}

// One entry of the editing table. The keys are played twice, without and with an Enter, and
// cursor_col is 10 plus the number of characters before the cursor: "aXbc" with the cursor after
// the X gives 12.
struct EditCase {
    const char* what;
    std::string keys;  // as the terminal sends them, without the Enter
    std::string text;
    int cursor_col;  // where the cursor stands before the Enter (row 3)
};

// Typed at row 3, column 10: each case ends with the cursor where the keys left it, and then
// with Enter the text, its echo (blanks after it where longer text stood) and the next line.
TEST_F(ScreenKit, ReadLineEditsWithTheCursorKeys) {
    const std::vector<EditCase> cases = {
        {"cursor keys type nothing", "ABCD" + left + right + up + down, "ABCD", 14},
        {"Left, then typing inserts", "abc" + left + left + "X", "aXbc", 12},
        {"Home and End", "abc" + home + "X" + end + "Y", "XabcY", 15},
        {"Delete takes the character under the cursor", "abcd" + home + right + del, "acd", 11},
        {"Backspace takes the one before", "abcd" + left + left + "\x7f", "acd", 11},
        {"Backspace at the start, Delete at the end: nothing", "ab" + home + "\b" + end + del, "ab",
         12},
        {"Left at the start and Right at the end stay", "ab" + right + home + left, "ab", 10},
        {"Up, Down, page keys, Insert, F1, Ctrl-Left change nothing",
         "ab" + left + up + down + page_up + page_down + ins + f1 + ctrl_left + "c", "acb", 12},
        {"keypad digits in application mode type their digit",
         "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy", "0123456789", 20},
        {"a lone ESC types nothing",
         "a\x1b\x1b"
         "b",
         "ab", 12},
        {"Delete all from the start", "abc" + home + del + del + del + del, "", 10},
    };
    for (const auto& c : cases) {
        kit::screen = kit::Screen{};
        kit::move_to(kit::screen, 3, 10);
        kit::set_colours(kit::screen, 15, 1);
        kit::ScriptedKeys keys(testutil::typed(c.keys));
        kit::set_key_source(&keys);
        // Without an Enter the script runs out inside read_line, and the exception leaves the
        // model as the last key left it. This is the only way to see the cursor before the line
        // end moves it.
        EXPECT_THROW(kit::read_line(), kit::ScriptEnd) << c.what;
        EXPECT_EQ(kit::screen.row, 3) << c.what;
        EXPECT_EQ(kit::screen.col, c.cursor_col) << c.what;

        kit::screen = kit::Screen{};
        kit::move_to(kit::screen, 3, 10);
        kit::set_colours(kit::screen, 15, 1);
        kit::ScriptedKeys with_enter(testutil::typed(c.keys + "\r"));
        kit::set_key_source(&with_enter);
        EXPECT_EQ(kit::read_line(), c.text) << c.what;
        // Twelve columns are compared and the longest text has ten characters, so remains of a
        // longer earlier echo show up as wrong.
        const std::string field = kit::screen.row_text(3).substr(9, 12);
        EXPECT_EQ(field, (c.text + std::string(12, ' ')).substr(0, 12)) << c.what;
        for (size_t i = 0; i < c.text.size(); ++i) {
            EXPECT_EQ(kit::screen.cell(3, 10 + static_cast<int>(i)).fg, 15) << c.what;
            EXPECT_EQ(kit::screen.cell(3, 10 + static_cast<int>(i)).bg, 1) << c.what;
        }
        EXPECT_EQ(kit::screen.row, 4) << c.what;
        EXPECT_EQ(kit::screen.col, 1) << c.what;
    }
}

// The application keypad's Enter ends the entry as the Enter key does.
TEST_F(ScreenKit, ReadLineEndsOnTheKeypadEnter) {
    kit::ScriptedKeys keys(testutil::typed("12\x1bOMx"));
    kit::set_key_source(&keys);
    EXPECT_EQ(kit::read_line(), "12");
    // Two digits and the Enter sequence count as three keys; the x after them stays unread.
    EXPECT_EQ(keys.used(), 3u);
}

// An edit across the right edge redraws both rows. Near the bottom the echo has the cells up
// to row 25, column 79 and never writes the last cell: a longer text shows the part around
// the cursor (its last characters while typing goes on), and the screen never scrolls.
TEST_F(ScreenKit, ReadLineEditsAcrossTheEdgeAndNeverScrolls) {
    kit::move_to(kit::screen, 1, 75);
    // Six characters fit on row 1 and gh goes to row 2. The Z at the start pushes f over the edge,
    // giving fgh there; the backspace before the h takes the g, so the old third cell must become
    // blank.
    kit::ScriptedKeys keys(testutil::typed("abcdefgh" + home + "Z" + end + left + "\x7f"));
    kit::set_key_source(&keys);
    EXPECT_THROW(kit::read_line(), kit::ScriptEnd);
    EXPECT_EQ(kit::screen.row_text(1).substr(74), "Zabcde");
    EXPECT_EQ(kit::screen.row_text(2).substr(0, 4), "fh  ");
    EXPECT_EQ(kit::screen.row, 2);
    EXPECT_EQ(kit::screen.col, 2);

    // From column 78 the echo has two cells, 78 and 79. The part shown moves only as far as the
    // cursor needs: in "abcde" four steps right from the start show cd, with the cursor after
    // them. It also moves back to keep both cells filled, so "Zabcd" after the backspace shows cd
    // and not a lone d.
    const struct {
        std::string keys;
        const char* cols_77_to_80;  // row 25
        int cursor_col;
    } cases[] = {
        {"ab", ".ab#", 80},
        {"abcde", ".de#", 80},
        {"abcde" + home, ".ab#", 78},
        {"abcde" + home + "Z", ".Za#", 79},
        {"abcde" + home + "Z" + end, ".de#", 80},
        {"abcde" + home + "Z" + end + "\x7f", ".cd#", 80},
        {"abcde" + home + right + right + right + "\x7f", ".bd#", 79},
        {"abcde" + home + right + right + right + right, ".cd#", 80},
    };
    for (const auto& c : cases) {
        kit::screen = kit::Screen{};
        // Marks around the field: the 1 would leave row 1 on a scroll, and the dot and the # would
        // be overwritten by an echo that left its two cells.
        kit::screen.cell(1, 1).ch = '1';
        kit::screen.cell(25, 77).ch = '.';
        kit::screen.cell(25, 80).ch = '#';
        kit::move_to(kit::screen, 25, 78);
        kit::ScriptedKeys typed(testutil::typed(c.keys));
        kit::set_key_source(&typed);
        EXPECT_THROW(kit::read_line(), kit::ScriptEnd);
        EXPECT_EQ(kit::screen.row_text(1).substr(0, 1), "1");  // not scrolled
        EXPECT_EQ(kit::screen.row_text(25).substr(76), c.cols_77_to_80);
        EXPECT_EQ(kit::screen.row, 25);
        EXPECT_EQ(kit::screen.col, c.cursor_col);
        EXPECT_FALSE(kit::screen.wrap_pending);
    }
    // Enter on the last row: the whole text, and column 1 of that row, not a scroll.
    kit::screen = kit::Screen{};
    kit::screen.cell(1, 1).ch = '1';
    kit::move_to(kit::screen, 25, 78);
    kit::ScriptedKeys entered(testutil::typed("abcde" + home + "Z\r"));
    kit::set_key_source(&entered);
    // The whole text is returned, though the echo had room for only two characters of it.
    EXPECT_EQ(kit::read_line(), "Zabcde");
    EXPECT_EQ(kit::screen.row_text(1).substr(0, 1), "1");
    EXPECT_EQ(kit::screen.row, 25);
    EXPECT_EQ(kit::screen.col, 1);
}

// A text that ends in column 80 leaves the cursor there with the wrap pending, as typing
// does, also after moving away and back; the next character starts the next row.
TEST_F(ScreenKit, ReadLineEndingInColumn80KeepsTheWrapPending) {
    kit::move_to(kit::screen, 2, 77);
    kit::ScriptedKeys keys(testutil::typed("abcd" + left + right));
    kit::set_key_source(&keys);
    EXPECT_THROW(kit::read_line(), kit::ScriptEnd);
    EXPECT_EQ(kit::screen.row, 2);
    EXPECT_EQ(kit::screen.col, 80);
    EXPECT_TRUE(kit::screen.wrap_pending);

    kit::screen = kit::Screen{};
    kit::move_to(kit::screen, 2, 77);
    kit::ScriptedKeys more(testutil::typed("abcd" + left + right + "e\r"));
    kit::set_key_source(&more);
    EXPECT_EQ(kit::read_line(), "abcde");
    // The pending wrap survived the move left and back, so e lands in column 1 of row 3 and does
    // not overwrite the d in column 80.
    EXPECT_EQ(kit::screen.row_text(3).substr(0, 2), "e ");
    EXPECT_EQ(kit::screen.row, 4);
}

// At 255 characters nothing more goes in, at the cursor either.
TEST_F(ScreenKit, ReadLineHoldsAtMost255CharactersWhereverTheCursorIs) {
    kit::move_to(kit::screen, 1, 1);
    // The y's come when the text is full and the cursor is at its start: they are dropped, and no
    // x is pushed off the end to make room.
    kit::ScriptedKeys keys(testutil::typed(std::string(255, 'x') + home + "yy" + "\r"));
    kit::set_key_source(&keys);
    EXPECT_EQ(kit::read_line(), std::string(255, 'x'));
    EXPECT_EQ(kit::screen.row_text(1).substr(0, 2), "xx");
}

}  // namespace
