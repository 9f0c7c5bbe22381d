// Screen files, the banner, the frames and key and line input, checked in the model.
#include <gtest/gtest.h>

#include "kit/console.h"
#include "util/temp_dir.h"

namespace {

class ScreenKit : public testing::Test {
  protected:
    void SetUp() override {
        kit::screen = kit::Screen{};
        kit::last_key.clear();
    }
    void TearDown() override { kit::set_key_source(nullptr); }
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
    EXPECT_EQ(kit::screen.row_text(5).substr(9, 3), "zw ");
    EXPECT_EQ(kit::screen.cell(8, 11).ch, 'q');
    EXPECT_EQ(kit::screen.row_text(6).substr(0, 5), "last ");
    EXPECT_EQ(kit::screen.cell(6, 1).fg, 7);
    EXPECT_EQ(kit::screen.row, 7);  // a line end was added after the last line
    EXPECT_EQ(kit::screen.col, 1);
}

TEST_F(ScreenKit, ScreenFileStopsAtTheEndMarkAndLinesOfEightyDoNotDoubleSpace) {
    testutil::write_file(dir / "u.ans", std::string(80, 'x') + "\r\nnext\r\n\x1aSAUCE");
    kit::show_screen_file("u.ans");
    EXPECT_EQ(kit::screen.row_text(1), std::string(80, 'x'));
    EXPECT_EQ(kit::screen.row_text(2).substr(0, 5), "next ");
    EXPECT_EQ(kit::screen.row_text(3), std::string(80, ' '));
}

TEST_F(ScreenKit, EmptyScreenFileShowsNothingAndNamesMatchAnyCase) {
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
    std::string line = std::string(78, 'x') + "\r\n";
    std::string at_the_bound;
    while (at_the_bound.size() + line.size() <= 1048576) at_the_bound += line;
    at_the_bound += std::string(1048576 - at_the_bound.size(), 'y');
    testutil::write_file(dir / "big.ans", at_the_bound);
    kit::show_screen_file("big.ans");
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
    testutil::write_file(dir / "banner.ans", "\x1b[2J\x1b[H");
    for (const std::string& title : {std::string("short"), std::string(40, 'T')}) {
        kit::screen_title = title;
        kit::show_banner();
        EXPECT_EQ(kit::screen.row_text(8).substr(25, title.size()), title);
        EXPECT_EQ(kit::screen.cell(8, 26).fg, 15);
        EXPECT_EQ(kit::screen.cell(8, 26).bg, 4);
        EXPECT_EQ(kit::screen.row, 9);
        EXPECT_EQ(kit::screen.col, 1);
        kit::print_text("x");
        EXPECT_EQ(kit::screen.cell(9, 1).fg, 15);
        EXPECT_EQ(kit::screen.cell(9, 1).bg, 4);
    }
}

TEST_F(ScreenKit, ListFrame) {
    kit::draw_list_frame();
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
    const kit::Screen before = kit::screen;
    kit::wait_key();
    EXPECT_EQ(kit::last_key, std::string(1, '\r'));
    EXPECT_EQ(kit::screen.cells, before.cells);
    EXPECT_THROW(kit::wait_key(), kit::ScriptEnd);
}

TEST_F(ScreenKit, ReadLineEchoesCorrectsAndEndsTheLine) {
    kit::ScriptedKeys keys(
        "ab\x08"
        "c\x7f\x7f\x7f"
        "dog\x1b\r");
    kit::set_key_source(&keys);
    kit::move_to(kit::screen, 3, 10);
    kit::set_colours(kit::screen, 15, 1);
    EXPECT_EQ(kit::read_line(), "dog");
    EXPECT_EQ(kit::screen.row_text(3).substr(9, 5), "dog  ");
    EXPECT_EQ(kit::screen.cell(3, 10).bg, 1);
    EXPECT_EQ(kit::screen.row, 4);
    EXPECT_EQ(kit::screen.col, 1);
}

TEST_F(ScreenKit, ReadLineTakesLongTextAcrossTheEdgeAndBacksOverIt) {
    kit::ScriptedKeys keys(std::string(300, 'x') + "\x08\r");
    kit::set_key_source(&keys);
    kit::move_to(kit::screen, 1, 1);
    EXPECT_EQ(kit::read_line(), std::string(254, 'x'));
    EXPECT_EQ(kit::screen.row_text(4).substr(0, 15), std::string(14, 'x') + " ");
}

}  // namespace
