// The main menu driven by scripts of keys: movement, hot letters, Enter and Quit.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>

#include "caretaker/shell/main_menu.h"
#include "kit/console.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

// The item grid: each item's hot letter and the screen position of its opening bracket.
struct GridItem {
    char letter;
    int row, col;
};
constexpr GridItem grid[] = {
    {'V', 11, 5},  {'I', 12, 5},  {'D', 14, 5},  {'P', 11, 30}, {'S', 12, 30}, {'R', 13, 30},
    {'E', 14, 30}, {'T', 15, 30}, {'Q', 17, 32}, {'M', 11, 54}, {'N', 12, 54}, {'W', 13, 54},
};

const GridItem& grid_item(char letter) {
    for (const GridItem& item : grid)
        if (item.letter == letter) return item;
    ADD_FAILURE() << "no item " << letter;
    return grid[0];
}

// The movement table: from each item, the items reached by "8", "2", "4" and "6".
struct MovementRow {
    char from, up_8, down_2, left_4, right_6;
};
constexpr MovementRow movement[] = {
    // From  "8"  "2"  "4"  "6"
    {'P', 'Q', 'S', 'V', 'M'}, {'S', 'P', 'R', 'I', 'N'}, {'R', 'S', 'E', 'W', 'W'},
    {'E', 'R', 'T', 'D', 'D'}, {'T', 'E', 'Q', 'T', 'T'}, {'Q', 'T', 'P', 'Q', 'Q'},
    {'V', 'D', 'I', 'M', 'P'}, {'I', 'V', 'D', 'N', 'S'}, {'D', 'I', 'V', 'E', 'E'},
    {'M', 'W', 'N', 'P', 'V'}, {'N', 'M', 'W', 'S', 'I'}, {'W', 'N', 'M', 'R', 'R'},
};

// The keys that take the bar from P (where it starts) to `to`, by the table: the shortest way.
std::string keys_to(char to) {
    std::map<char, std::string> way{{'P', ""}};
    std::queue<char> next;
    next.push('P');
    while (!next.empty()) {
        const char at = next.front();
        next.pop();
        for (const MovementRow& m : movement) {
            if (m.from != at) continue;
            for (auto [key, item] : {std::pair{'8', m.up_8}, std::pair{'2', m.down_2},
                                     std::pair{'4', m.left_4}, std::pair{'6', m.right_6}})
                if (way.emplace(item, way[at] + key).second) next.push(item);
        }
    }
    const auto found = way.find(to);
    if (found == way.end()) ADD_FAILURE() << to << " cannot be reached from P";
    return found == way.end() ? "" : found->second;
}

class MainMenu : public testing::Test {
  protected:
    void SetUp() override { testutil::copy_installation_files(dir.path()); }

    // Runs the menu on the keys; true when it returned (Quit), false when the keys ran out.
    bool run(const std::string& keys) { return testutil::run_screen(caretaker::main_menu, keys); }

    // The item the bar is on, from the model: the one whose hot letter's cell is on blue.
    char highlighted() const {
        char found = '?';
        for (const GridItem& item : grid)
            if (kit::screen.cell(item.row, item.col + 1).bg == 1)
                found = found == '?' ? item.letter : '+';
        return found;
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

// Every entry of the table through the menu itself: the bar is brought to the item, the key
// pressed, and the bar is then found at the screen position of the item the table names.
TEST_F(MainMenu, KeypadMovesFollowTheTable) {
    for (const MovementRow& m : movement) {
        const std::string there = keys_to(m.from);
        for (auto [key, item] : {std::pair{'8', m.up_8}, std::pair{'2', m.down_2},
                                 std::pair{'4', m.left_4}, std::pair{'6', m.right_6}}) {
            EXPECT_FALSE(run(there + key));
            const GridItem& lands = grid_item(item);
            EXPECT_EQ(kit::screen.cell(lands.row, lands.col + 1).bg, 1)
                << m.from << " " << key << " should reach " << item << " at row " << lands.row
                << ", column " << lands.col;
            EXPECT_EQ(highlighted(), item) << m.from << " " << key;
        }
    }
}

TEST_F(MainMenu, DrawsTheRowsTheLabelAndTheBarOnP) {
    EXPECT_FALSE(run(""));
    EXPECT_EQ(kit::screen.row_text(11).substr(0, 78),
              "  \xBA [V]ariables Setup        [P]layer Editor         [M]ail editor/maint     "
              "\xBA");
    EXPECT_EQ(
        kit::screen.row_text(17).substr(0, 78),
        "  \xBA                            [Q]uit Program                                \xBA");
    EXPECT_EQ(kit::screen.row_text(24).substr(33, 11), " Ver. 2.03 ");
    EXPECT_EQ(kit::screen.cell(24, 34).fg, 10);
    EXPECT_EQ(kit::screen.cell(24, 34).bg, 1);
    EXPECT_EQ(highlighted(), 'P');
}

// The label and --version (and the package) show the one version of the programs.
TEST_F(MainMenu, LabelAgreesWithTheProgramsVersion) {
    EXPECT_FALSE(run(""));
    const std::string label = " Ver. 2.03 ";
    EXPECT_EQ(label, " Ver. " ORVANE_VERSION " ");
    EXPECT_EQ(kit::screen.row_text(24).substr(33, label.size()), label);
}

TEST_F(MainMenu, BarCoversTheDrawnWidthOfItsItem) {
    struct Width {
        const char* keys;
        char item;
        int width;
    };
    for (const Width& w : {Width{"", 'P', 23}, Width{"4", 'V', 24}, Width{"8", 'Q', 15}}) {
        EXPECT_FALSE(run(w.keys));
        const GridItem& item = grid_item(w.item);
        for (int col = item.col; col < item.col + w.width; ++col)
            EXPECT_EQ(kit::screen.cell(item.row, col).bg, 1) << w.item << " column " << col;
        EXPECT_EQ(kit::screen.cell(item.row, item.col + w.width).bg, 0) << w.item;
        EXPECT_EQ(kit::screen.cell(item.row, item.col).fg, 4) << w.item;       // "[" red on blue
        EXPECT_EQ(kit::screen.cell(item.row, item.col + 1).fg, 10) << w.item;  // hot letter
    }
}

TEST_F(MainMenu, KeypadMovesTheBarAndTakesItOffTheOldItem) {
    struct Move {
        const char* keys;
        char lands_on;
    };
    for (const Move& m :
         {Move{"8", 'Q'}, Move{"82", 'P'}, Move{"22224", 'T'}, Move{"22226", 'T'},
          Move{"8886", 'D'}, Move{"88864", 'E'}, Move{"222664", 'D'}, Move{"8884", 'D'}}) {
        EXPECT_FALSE(run(m.keys));
        EXPECT_EQ(highlighted(), m.lands_on) << m.keys;
        int bars = 0;
        for (int row = 11; row <= 17; ++row)
            for (int col = 1; col <= 80; ++col) bars += kit::screen.cell(row, col).bg == 1;
        EXPECT_GE(bars, 15) << m.keys;
        EXPECT_LE(bars, 24) << m.keys;  // one item only
    }
}

TEST_F(MainMenu, HotLettersRunTheirItemWithoutMovingTheBar) {
    // After an item returns (the news editor on X; items not built yet at once), the menu is
    // drawn again with the bar in place.
    EXPECT_FALSE(run("2nx"));
    EXPECT_EQ(highlighted(), 'S');
    // Enter runs the item under the bar: an empty Sysop's Bunch ends after one key.
    EXPECT_FALSE(run("2\rx"));
    EXPECT_EQ(highlighted(), 'S');
    EXPECT_FALSE(run("6zX?"));
    EXPECT_EQ(highlighted(), 'M');
}

TEST_F(MainMenu, EnterOnQuitAsksAndAnyKeyButYesReturnsToTheMenu) {
    EXPECT_FALSE(run("8\r"));
    EXPECT_EQ(kit::screen.row_text(10).substr(5, 37), "Are you sure you want to quit (y/N) ?");
    EXPECT_EQ(kit::screen.row_text(8).substr(25, 32), "              QUIT              ");
    struct Answer {
        const char* before;  // the keys that put the bar where it is
        const char* keys;
    };
    for (const Answer& a :
         {Answer{"8", "8\rn"}, Answer{"", "qN"}, Answer{"", "q\r"}, Answer{"", "q8"}}) {
        EXPECT_FALSE(run(a.before));
        const kit::Screen menu = kit::screen;
        EXPECT_FALSE(run(a.keys)) << a.keys;
        EXPECT_EQ(kit::screen.cells, menu.cells) << a.keys;
    }
}

TEST_F(MainMenu, YesShowsTheContactScreenAndTheNextKeyEnds) {
    EXPECT_FALSE(run("qy"));
    EXPECT_EQ(kit::screen.row_text(15).substr(5, 51),
              "Have a problem, comment or suggestion about Orvane?");
    std::string separator;
    for (int i = 0; i < 32; ++i) separator += "=-";
    EXPECT_EQ(kit::screen.row_text(16).substr(5, 64), separator);
    EXPECT_EQ(kit::screen.row_text(17).substr(5, 31), "Programmers Internet Address:  ");
    EXPECT_EQ(kit::screen.row_text(18).substr(5, 31), "Support BBS                 :  ");
    EXPECT_EQ(kit::screen.row_text(19).substr(5, 64), separator);
    EXPECT_EQ(kit::screen.cell(17, 36).fg, 15);
    EXPECT_EQ(kit::screen.cell(16, 6).fg, 1);
    const kit::Screen before = kit::screen;
    EXPECT_TRUE(run("qYx"));
    EXPECT_EQ(kit::screen.cells, before.cells);
}

}  // namespace
