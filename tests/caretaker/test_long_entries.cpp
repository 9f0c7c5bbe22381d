// A 255-character entry on each screen whose entry begins on row 23: the echo keeps to the
// cells from the entry's start to row 25, column 79, and every other cell of rows 1 to 25 is
// as it was when the entry began (no scroll, the banner's top row kept).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "caretaker/messages/line_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "kit/console.h"
#include "records/date.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

// A 75-byte line record: the text, blank-filled.
std::string line(const std::string& text) {
    return text + std::string(75 - text.size(), ' ');
}

// A 240-byte monster: name 0/20, the rest zero numbers and blank texts (36..235), 4 bytes.
std::string monster(const std::string& name) {
    std::string r(240, '\0');
    r.replace(0, 20, name + std::string(20 - name.size(), ' '));
    r.replace(36, 200, std::string(200, ' '));
    return r;
}

class LongEntries : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-24-2026");
        const std::string lines = line("> the first line of the file") + line("> a second line");
        for (const char* name : {"rn.dat", "24.dat", "wall.dat"})
            testutil::write_file(dir / name, lines);
        testutil::write_file(dir / "emonster.dat", monster("Rat") + monster("Bat"));
    }
    void TearDown() override { records::set_fixed_date(std::nullopt); }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(LongEntries, AnEntryOnRow23NeverScrollsTheScreen) {
    const struct {
        const char* what;
        std::function<void()> screen;
        const char* keys;  // up to the entry
        int col;           // where the entry begins on row 23
    } cases[] = {
        {"town events add", caretaker::messages::town_events_editor, "a", 5},
        {"town events edit", caretaker::messages::town_events_editor, "\r", 5},
        {"news add", caretaker::messages::news_editor, "a", 5},
        {"news edit", caretaker::messages::news_editor, "2\r", 5},
        {"wall add", caretaker::messages::wall_editor, "a", 5},
        {"wall edit", caretaker::messages::wall_editor, "\r", 5},
        {"encountered monster add", caretaker::encountered_monsters_editor, "a", 3},
        {"encountered monster rename", caretaker::encountered_monsters_editor, "2e", 3},
    };
    std::string typed;
    for (int i = 0; i < 255; ++i) typed += static_cast<char>('a' + i % 26);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(testutil::run_screen(c.screen, c.keys));
        const kit::Screen before = kit::screen;
        ASSERT_EQ(before.row, 23);
        ASSERT_EQ(before.col, c.col);
        ASSERT_FALSE(testutil::run_screen(c.screen, c.keys + typed));
        // The room: row 23 from the entry's column, row 24, row 25 to column 79.
        const std::size_t room = static_cast<std::size_t>(80 - c.col + 1 + 80 + 79);
        const std::string shown = typed.substr(typed.size() - room);
        std::size_t i = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const bool in_entry =
                    (row == 23 && col >= c.col) || row == 24 || (row == 25 && col <= 79);
                if (!in_entry) {
                    EXPECT_EQ(kit::screen.cell(row, col), before.cell(row, col))
                        << "row " << row << ", column " << col;
                    continue;
                }
                EXPECT_EQ(kit::screen.cell(row, col).ch, static_cast<unsigned char>(shown[i++]))
                    << "row " << row << ", column " << col;
            }
        }
        // The cursor after the last character, on the cell the echo leaves alone.
        EXPECT_EQ(kit::screen.row, 25);
        EXPECT_EQ(kit::screen.col, 80);
    }
}

}  // namespace
