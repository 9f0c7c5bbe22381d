// The news, wall and town events editors driven by scripts of keys: the list and its window,
// add and edit with their prompts, the profanity filter with its bar, checked in the screen
// model and in the bytes of the line files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caretaker/messages/line_editor.h"
#include "kit/console.h"
#include "records/date.h"
#include "util/temp_dir.h"

namespace {

namespace msg = caretaker::messages;

// Keys from a script; records the percentage on row 23 each time long work asks to be shown.
class RecordingKeys : public kit::ScriptedKeys {
  public:
    using ScriptedKeys::ScriptedKeys;
    // Offset 37 is screen column 38, and the five characters taken hold a figure such as " 49 %".
    // A three-digit " 100 %" would be cut, so changing the bar's layout means changing this slice
    // as well.
    void present_if_due() override { shown.push_back(kit::screen.row_text(23).substr(37, 5)); }
    std::vector<std::string> shown;
};

// The tests share the global screen, key source and fixed date, which SetUp prepares and TearDown
// partly releases. A test may call run several times: files and screen carry over from one run to
// the next, while the editor itself starts afresh with the highlight on the first line.
class LineEditor : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        // The day of this date names the news file, so the 7th makes the news tests work on
        // 07.dat.
        records::set_fixed_date("12-07-2026");
        kit::screen = kit::Screen{};
        kit::last_key.clear();
    }
    void TearDown() override {
        // The console was handed a bare pointer to an object the fixture owns, so it is cleared
        // here, before keys_ is destroyed along with the fixture.
        kit::set_key_source(nullptr);
        records::set_fixed_date(std::nullopt);
    }

    // Runs the editor on the keys; true when it returned (X), false when the keys ran out.
    bool run(const msg::LineEditorSettings& settings, const std::string& keys) {
        // The script is kept in a member, not a local, so that a test can still read keys_->shown
        // after the editor has stopped.
        keys_ = std::make_unique<RecordingKeys>(keys);
        kit::set_key_source(keys_.get());
        try {
            msg::line_editor(settings);
            return true;
        } catch (const kit::ScriptEnd&) {
            // Running out of keys is the usual way to stop: the exception leaves the screen just
            // as it was when the editor asked for one key more, and the tests then inspect that
            // picture.
            return false;
        }
    }

    static std::string line(const std::string& text) {
        // The text must be no longer than 75 characters. With 76 the unsigned subtraction wraps
        // round to a huge count and the string constructor throws.
        return text + std::string(75 - text.size(), ' ');
    }
    void write_lines(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        // Records follow one another with no line break, so line n starts at byte (n - 1) * 75.
        // The tests rely on this when they cut at 3 * 75 or at 150.
        for (const auto& l : lines) bytes += line(l);
        testutil::write_file(dir / name, bytes);
    }
    std::string file(const std::string& name) { return testutil::read_file(dir / name); }
    // Numbered lines "Line 1 ..." to "Line n ...".
    std::vector<std::string> numbered(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i)
            lines.push_back("> Line " + std::to_string(i) + " of the news");
        return lines;
    }
    // List row k, counted from 1, is drawn on screen row 9 + k, and its 75 characters fill columns
    // 3 to 77.
    static std::string list_row(int k) { return kit::screen.row_text(9 + k).substr(2, 75); }
    // The list rows whose cells at column 3 are on blue.
    static std::vector<int> highlighted_rows() {
        std::vector<int> rows;
        // All nine rows are examined, so comparing with a single-element list also proves that no
        // second row was left highlighted.
        for (int k = 1; k <= 9; ++k)
            if (kit::screen.cell(9 + k, 3).bg == 1) rows.push_back(k);
        return rows;
    }

    testutil::TempDir dir;
    // Members are initialised in the order declared, and this one reads dir.path(), so it has to
    // stay below dir.
    testutil::InDirectory in_dir{dir.path()};
    std::unique_ptr<RecordingKeys> keys_;
};

TEST_F(LineEditor, NewsScreenOverTheBannerWithListAndKeyLine) {
    write_lines("07.dat", {"> ~5GRUNDOK~4 was killed", "> Second line"});
    EXPECT_FALSE(run(msg::news, ""));
    EXPECT_EQ(kit::screen.row_text(8).substr(25, 32), "    NEWS  EDITOR/MAINTENANCE    ");
    EXPECT_EQ(kit::screen.row_text(9).substr(1, 2), "\xC9\xCD");
    // Line 1 highlighted through print_highlighted: yellow on blue, codes taken out.
    EXPECT_EQ(list_row(1).substr(0, 22), "> GRUNDOK was killed  ");
    EXPECT_EQ(kit::screen.cell(10, 3).fg, 14);
    // Column 5 holds the G of GRUNDOK: the "~5" before it takes no column on screen but sets
    // colour 5, while the blue of the highlight stays behind it.
    EXPECT_EQ(kit::screen.cell(10, 5).fg, 5);
    EXPECT_EQ(kit::screen.cell(10, 5).bg, 1);
    EXPECT_EQ(list_row(2).substr(0, 13), "> Second line");
    EXPECT_EQ(kit::screen.cell(11, 3).fg, 14);
    EXPECT_EQ(kit::screen.cell(11, 3).bg, 0);
    EXPECT_EQ(highlighted_rows(), std::vector<int>{1});
    EXPECT_EQ(list_row(3), std::string(75, ' '));

    const std::string help =
        "           >> Use UP & DOWN arrow keys on numeric keypad to Highlight";
    EXPECT_EQ(kit::screen.row_text(20).substr(0, help.size()), help);
    EXPECT_EQ(kit::screen.cell(20, 18).bg, 4);
    EXPECT_EQ(kit::screen.cell(20, 12).fg, 2);
    const std::string keys =
        " ENTER  to Edit    (A)dd   (F)ilter Profanity   (X) Exit to Main Menu";
    EXPECT_EQ(kit::screen.row_text(22).substr(4, keys.size()), keys);
    EXPECT_EQ(kit::screen.cell(22, 6).fg, 4);
    EXPECT_EQ(kit::screen.cell(22, 6).bg, 7);
    EXPECT_EQ(kit::screen.cell(22, 12).fg, 0 + 9);
    // Columns 25, 33 and 54 hold the letters A, F and X. They are drawn in 10, while the bracket
    // before the A, at column 24, is in 9.
    for (int col : {25, 33, 54}) EXPECT_EQ(kit::screen.cell(22, col).fg, 10) << col;
    EXPECT_EQ(kit::screen.cell(22, 24).fg, 9);

    EXPECT_TRUE(run(msg::news, "x"));
}

TEST_F(LineEditor, WindowAndHighlightFollowTheKeys) {
    write_lines("07.dat", numbered(12));
    EXPECT_FALSE(run(msg::news, std::string(25, '2')));
    EXPECT_EQ(list_row(1).substr(0, 20), line("> Line 4 of the news").substr(0, 20));
    EXPECT_EQ(list_row(9).substr(0, 21), "> Line 12 of the news");
    EXPECT_EQ(highlighted_rows(), std::vector<int>{9});

    // At the first line "8" stays where it is; this list does not wrap round to the end.
    EXPECT_FALSE(run(msg::news, "8"));
    EXPECT_EQ(list_row(1).substr(0, 20), "> Line 1 of the news");
    EXPECT_EQ(highlighted_rows(), std::vector<int>{1});

    write_lines("07.dat", numbered(3));
    EXPECT_FALSE(run(msg::news, "22222"));
    EXPECT_EQ(highlighted_rows(), std::vector<int>{3});
    for (int k = 4; k <= 9; ++k) EXPECT_EQ(list_row(k), std::string(75, ' ')) << k;

    // An empty file: nine blank rows, the first highlighted.
    EXPECT_FALSE(run(msg::wall, "2"));
    EXPECT_EQ(highlighted_rows(), std::vector<int>{1});
}

TEST_F(LineEditor, AddStoresByTheRuleAndRaisesTheKnownCount) {
    write_lines("07.dat", numbered(3));
    const std::string typed = "The dragon sleeps under the hil";  // 31 characters
    // Too short asks again, with the prompt; then the line is added and "2" reaches it.
    EXPECT_FALSE(run(msg::news, "Ashort\r" + typed + "\r2222"));
    EXPECT_EQ(file("07.dat").substr(3 * 75), line("> " + typed));
    EXPECT_EQ(highlighted_rows(), std::vector<int>{4});
    EXPECT_EQ(list_row(4).substr(0, 33), "> " + typed);

    // The script ends while the text is being asked for, which leaves the add dialog on the screen
    // for the checks below.
    EXPECT_FALSE(run(msg::news, "A"));
    EXPECT_EQ(kit::screen.row_text(20).substr(2, 26), "(A)dd a new Event         ");
    EXPECT_EQ(kit::screen.cell(20, 3).fg, 1);
    EXPECT_EQ(kit::screen.cell(20, 3).bg, 2);
    EXPECT_EQ(kit::screen.cell(20, 4).fg, 10);
    EXPECT_EQ(kit::screen.row_text(22).substr(0, 71),
              "  ** Enter New Event text (20 characters minimum)  <ENTER> to abort ** ");
    EXPECT_EQ(kit::screen.cell(22, 3).fg, 12);
    EXPECT_EQ(kit::screen.cell(22, 6).fg, 9);
    EXPECT_EQ(kit::screen.cell(22, 51).fg, 2);
    EXPECT_EQ(kit::screen.row_text(23).substr(0, 78), "  >" + std::string(75, ' '));
    EXPECT_EQ(kit::screen.cell(23, 3).bg, 4);
    EXPECT_EQ(kit::screen.cell(23, 77).bg, 4);
    // The red bar covers columns 3 to 77, the marker's own column included; its neighbours on both
    // sides stay black.
    EXPECT_EQ(kit::screen.cell(23, 78).bg, 0);
    EXPECT_EQ(kit::screen.cell(23, 2).bg, 0);

    // The wall stores what was typed, cut to 75; an empty entry cancels.
    const std::string long_text(80, 'w');
    // Three adds in one script, the middle one answered by Enter alone. Two records in the file
    // show that the cancelled add left no blank line behind.
    EXPECT_FALSE(run(msg::wall, "A" + typed + "\rA\rA" + long_text + "\r"));
    EXPECT_EQ(file("wall.dat"), line(typed) + std::string(75, 'w'));
}

TEST_F(LineEditor, EditReplacesTheHighlightedLineByItsFirstCharacter) {
    write_lines("07.dat", {"> news line", "-dashed line", "plain line", "> news line"});
    // Exactly 20 characters, the shortest text the prompt accepts.
    const std::string typed = "twenty characters ok";
    // Edit line 4 (equal to line 1): line 4 is replaced, line 1 keeps its text.
    EXPECT_FALSE(run(msg::news, "222\r" + typed + "\r"));
    EXPECT_EQ(file("07.dat"),
              line("> news line") + line("-dashed line") + line("plain line") + line("> " + typed));
    EXPECT_FALSE(run(msg::news, "2E" + typed + "\r2E" + typed + "\r"));
    EXPECT_EQ(file("07.dat"),
              line("> news line") + line("-" + typed) + line(typed) + line("> " + typed));

    // The dialog: the selected text as stored, and the marker on the input bar.
    write_lines("wall.dat", {"-~4dashed"});
    // "short" is refused and asked for again, so the script ends with the dialog open and the
    // input bar emptied back to its marker.
    EXPECT_FALSE(run(msg::wall, "\rshort\r"));
    EXPECT_EQ(kit::screen.row_text(20).substr(2, 26), "(E)dit selected Event     ");
    EXPECT_EQ(kit::screen.row_text(21).substr(2, 75), line("-~4dashed"));
    EXPECT_EQ(kit::screen.cell(21, 3).fg, 10);
    EXPECT_EQ(kit::screen.row_text(22).substr(0, 73),
              "  ** Enter replacement text (20 characters minimum)  <ENTER> to abort ** ");
    EXPECT_EQ(kit::screen.row_text(23).substr(0, 77), "  -" + std::string(74, ' '));
    EXPECT_EQ(kit::screen.cell(23, 1).bg, 4);
    EXPECT_EQ(kit::screen.cell(23, 77).bg, 4);
    // Enter alone stores nothing.
    EXPECT_FALSE(run(msg::wall, "\r\r"));
    EXPECT_EQ(file("wall.dat"), line("-~4dashed"));
}

TEST_F(LineEditor, TownEventsAlwaysWriteTheNewsMarkAndHaveNoFilter) {
    write_lines("rn.dat", {"-from another program", "> an event ASS"});
    const std::string typed = "A bard sings in the square";
    // F must do nothing here: the second line holds a word the filter would mask, and it is
    // expected unchanged both in the file and in the dialog that "2E" opens at the end.
    EXPECT_FALSE(run(msg::town_events, "E" + typed + "\rF2E"));
    EXPECT_EQ(file("rn.dat"), line("> " + typed) + line("> an event ASS"));
    EXPECT_EQ(kit::screen.row_text(23).substr(0, 77), "  >" + std::string(74, ' '));
    EXPECT_EQ(kit::screen.cell(23, 1).bg, 0);
    EXPECT_EQ(kit::screen.row_text(21).substr(2, 14), "> an event ASS");

    EXPECT_FALSE(run(msg::town_events, "A" + typed + "\r"));
    EXPECT_EQ(file("rn.dat").substr(150), line("> " + typed));
    EXPECT_EQ(kit::screen.row_text(8).substr(25, 32), "       TOWN EVENTS EDITOR       ");
    EXPECT_EQ(kit::screen.row_text(22).substr(9, 62),
              " ENTER  to Edit     (A)dd Event       (X) to Exit to Main Menu");
    EXPECT_EQ(kit::screen.cell(22, 10).bg, 7);
    for (int col : {31, 49}) EXPECT_EQ(kit::screen.cell(22, col).fg, 10) << col;
}

TEST_F(LineEditor, FilterMasksTheFileAndShowsTheBar) {
    write_lines("wall.dat", {"you ass!", "Shit happens", "a CLASSIC day", "all clean here"});
    EXPECT_FALSE(run(msg::wall, "F"));
    EXPECT_EQ(file("wall.dat"), line("you ****") + line("**** happens") + line("a CL****C day") +
                                    line("all clean here"));
    EXPECT_EQ(kit::screen.row_text(21).substr(24, 26), " Filtering out Profanity  ");
    EXPECT_EQ(kit::screen.cell(21, 25).bg, 1);
    EXPECT_EQ(kit::screen.row_text(21).substr(51, 6), " DONE ");
    EXPECT_EQ(kit::screen.cell(21, 53).fg, 31);
    EXPECT_EQ(kit::screen.cell(21, 53).bg, 4);
    EXPECT_EQ(kit::screen.row_text(22), " \xDA" + std::string(76, '\xC4') + "\xBF ");
    EXPECT_EQ(kit::screen.row_text(24), " \xC0" + std::string(76, '\xC4') + "\xD9 ");
    EXPECT_EQ(kit::screen.row_text(23).substr(37, 7), " 100 % ");
    for (int col = 3; col <= 78; ++col) EXPECT_EQ(kit::screen.cell(23, col).bg, 4) << col;
    EXPECT_EQ(kit::screen.cell(23, 2).bg, 0);
    // The bar as the terminal was offered it, line by line.
    EXPECT_EQ(keys_->shown, (std::vector<std::string>{" 49 %", " 74 %", " 99 %"}));

    // After a key: the full screen and the list again.
    EXPECT_FALSE(run(msg::wall, "F "));
    EXPECT_EQ(kit::screen.row_text(8).substr(25, 32), "    WALL  EDITOR/MAINTENANCE    ");
    EXPECT_EQ(list_row(1).substr(0, 8), "you ****");
}

// With no lines there is no step to count, yet the bar must still end at 100 and the editor must
// not fail on a count of zero.
TEST_F(LineEditor, FilterOnAnEmptyFileShowsDoneAndChangesNothing) {
    EXPECT_FALSE(run(msg::news, "F"));
    EXPECT_EQ(kit::screen.row_text(21).substr(51, 6), " DONE ");
    EXPECT_EQ(kit::screen.row_text(23).substr(37, 7), " 100 % ");
    EXPECT_EQ(file("07.dat"), "");
}

TEST_F(LineEditor, NewsFileIsChosenOnceAtEntry) {
    const std::string typed = "written on the seventh";
    struct DateChanger : kit::ScriptedKeys {
        using ScriptedKeys::ScriptedKeys;
        // The date moves on before the first key is delivered, so a file name worked out at any
        // later moment, such as when the line is stored, would be 08.dat.
        unsigned char next_key() override {
            records::set_fixed_date("12-08-2026");
            return ScriptedKeys::next_key();
        }
    } keys("A" + typed + "\r");
    kit::set_key_source(&keys);
    // run() would install its own script in place of this one, so the editor is called directly
    // and the end of the keys is expected as the exception.
    EXPECT_THROW(msg::news_editor(), kit::ScriptEnd);
    EXPECT_EQ(file("07.dat"), line("> " + typed));
    EXPECT_EQ(file("08.dat"), "");
}

}  // namespace
