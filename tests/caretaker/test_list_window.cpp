// The list window all list screens share, with its three movements: the cases the screens'
// own texts give, a table of each list's moves from the states at its edges, every record
// reached, and the page keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "caretaker/shell/list_window.h"
#include "kit/keys.h"

namespace caretaker {
namespace {

// Runs keys over a list of `count` records as a screen does: the window kept on the records
// before each drawing; returns the window as the next drawing leaves it.
// `keys` as a key source carries them: a key above the 256 bytes is kit::key_bytes.
ListWindow drive(const ListMovement& m, long count, const std::string& keys) {
    ListWindow w;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        kit::Key key = static_cast<unsigned char>(keys[i]);
        if (key == kit::key_prefix && i + 1 < keys.size())
            key = 256 + static_cast<unsigned char>(keys[++i]);
        keep_window_on_records(w, count);
        move_in_list(w, count, m, key);
    }
    keep_window_on_records(w, count);
    return w;
}

struct KeyCase {
    const ListMovement* movement;
    long count;
    std::string keys;
    long top;
    int row;
};

TEST(SharedListWindow, KeysMoveTheHighlightAndTheWindow) {
    const std::string down11(11, '2');
    const KeyCase cases[] = {
        // Players and Sysop's Bunch.
        {&nine_row_list, 5, "2222", 1, 5},
        {&nine_row_list, 5, "22222", 1, 5},  // a fifth press changes nothing
        {&nine_row_list, 5, "22228", 1, 4},
        {&nine_row_list, 1, "222", 1, 1},
        {&nine_row_list, 12, std::string(9, '2'), 2, 9},  // records 2 to 10
        {&nine_row_list, 12, down11, 4, 9},               // records 4 to 12, 12 highlighted
        {&nine_row_list, 12, std::string(20, '2'), 4, 9},
        {&nine_row_list, 12, down11 + std::string(9, '8'), 3, 1},  // scrolls up at row 1
        {&nine_row_list, 12, down11 + std::string(30, '8'), 1, 1},
        {&nine_row_list, 100000, std::string(100, '2'), 93, 9},
        // Line files: no wrap at the top; three lines stop on line 3.
        {&nine_row_list, 12, std::string(25, '2'), 4, 9},
        {&nine_row_list, 12, "8", 1, 1},
        {&nine_row_list, 12, std::string(10, '2') + "88", 3, 7},
        {&nine_row_list, 3, "2222", 1, 3},
        {&nine_row_list, 0, "22", 1, 1},
        // Mail: "8" on the first message wraps to the last, "2" on the last does nothing.
        {&wrapping_list, 12, "8", 4, 9},
        {&wrapping_list, 3, "8", 1, 3},
        {&wrapping_list, 1, "8", 1, 1},
        {&wrapping_list, 12, "82", 4, 9},
        {&wrapping_list, 12, "88", 4, 8},
        {&wrapping_list, 12, std::string(20, '2'), 4, 9},
        {&wrapping_list, 12, "8888888888", 3, 1},
        {&wrapping_list, 0, "88", 1, 1},
        // Ruling monsters: the highlight over the first five rows, the window scrolling under
        // it, and below the fifth row once the window can scroll no further.
        {&five_row_list, 20, "2222", 1, 5},
        {&five_row_list, 20, "22222", 2, 5},
        {&five_row_list, 20, std::string(15, '2'), 12, 4 + 1},  // record 16
        {&five_row_list, 20, std::string(19, '2'), 12, 9},      // record 20 of 20
        {&five_row_list, 20, std::string(25, '2'), 12, 9},
        {&five_row_list, 6, "22222", 1, 6},
        {&five_row_list, 1, "22", 1, 1},
        {&five_row_list, 20, std::string(19, '2') + "8888", 12, 5},
    };
    for (const KeyCase& c : cases) {
        const ListWindow w = drive(*c.movement, c.count, c.keys);
        EXPECT_EQ(w.top, c.top) << c.count << " records, keys " << c.keys;
        EXPECT_EQ(w.row, c.row) << c.count << " records, keys " << c.keys;
    }
}

TEST(SharedListWindow, FewerRecordsMoveTheWindowAndTheHighlightBack) {
    // Window at records 4 to 12; one removed: the next drawing shows records 3 to 11.
    struct Case {
        long top;
        int row;
        long count, top_after;
        int row_after;
    } cases[] = {{4, 1, 11, 3, 1}, {4, 1, 12, 4, 1},   {4, 1, 5, 1, 1},  {4, 9, 0, 1, 1},
                 {1, 1, 30, 1, 1}, {20, 3, 30, 20, 3}, {4, 9, 11, 3, 9}, {1, 9, 4, 1, 4}};
    for (const Case& c : cases) {
        ListWindow w{c.top, c.row};
        keep_window_on_records(w, c.count);
        EXPECT_EQ(w.top, c.top_after) << c.top << "/" << c.row << " of " << c.count;
        EXPECT_EQ(w.row, c.row_after) << c.top << "/" << c.row << " of " << c.count;
    }
}

// Each list's "8" and "2" from the states at its edges, as the screens' texts give them: the
// window (top, highlighted row) before the key, and as the next drawing leaves it.
TEST(SharedListWindow, EachListMovesAsItsTableSays) {
    struct Move {
        const char* list;
        const ListMovement* movement;
        long count;
        ListWindow from, after_8, after_2;
    };
    const Move moves[] = {
        // Players, Sysop's Bunch, encountered monsters, line files: no wrap; "2" on the last
        // record does nothing; the window stops with the last record on row 9.
        {"players", &nine_row_list, 12, {1, 1}, {1, 1}, {1, 2}},
        {"players", &nine_row_list, 12, {1, 5}, {1, 4}, {1, 6}},
        {"players", &nine_row_list, 12, {1, 9}, {1, 8}, {2, 9}},
        {"players", &nine_row_list, 12, {2, 1}, {1, 1}, {2, 2}},
        {"players", &nine_row_list, 12, {3, 9}, {3, 8}, {4, 9}},
        {"players", &nine_row_list, 12, {4, 1}, {3, 1}, {4, 2}},
        {"players", &nine_row_list, 12, {4, 9}, {4, 8}, {4, 9}},
        {"players", &nine_row_list, 9, {1, 9}, {1, 8}, {1, 9}},
        {"players", &nine_row_list, 10, {1, 9}, {1, 8}, {2, 9}},
        {"lines", &nine_row_list, 3, {1, 1}, {1, 1}, {1, 2}},
        {"lines", &nine_row_list, 3, {1, 3}, {1, 2}, {1, 3}},
        {"lines", &nine_row_list, 0, {1, 1}, {1, 1}, {1, 1}},
        // Mail: "8" on the first message wraps to the last.
        {"mail", &wrapping_list, 12, {1, 1}, {4, 9}, {1, 2}},
        {"mail", &wrapping_list, 12, {1, 9}, {1, 8}, {2, 9}},
        {"mail", &wrapping_list, 12, {2, 1}, {1, 1}, {2, 2}},
        {"mail", &wrapping_list, 12, {4, 9}, {4, 8}, {4, 9}},
        {"mail", &wrapping_list, 3, {1, 1}, {1, 3}, {1, 2}},
        {"mail", &wrapping_list, 3, {1, 3}, {1, 2}, {1, 3}},
        {"mail", &wrapping_list, 1, {1, 1}, {1, 1}, {1, 1}},
        {"mail", &wrapping_list, 0, {1, 1}, {1, 1}, {1, 1}},
        // Ruling monsters: the highlight over rows 1 to 5, the window scrolling under it, and
        // on below row 5 once the window can scroll no further (top 12 of 20).
        {"ruling", &five_row_list, 20, {1, 1}, {1, 1}, {1, 2}},
        {"ruling", &five_row_list, 20, {1, 5}, {1, 4}, {2, 5}},
        {"ruling", &five_row_list, 20, {2, 1}, {1, 1}, {2, 2}},
        {"ruling", &five_row_list, 20, {11, 5}, {11, 4}, {12, 5}},
        {"ruling", &five_row_list, 20, {12, 5}, {12, 4}, {12, 6}},
        {"ruling", &five_row_list, 20, {12, 6}, {12, 5}, {12, 7}},
        {"ruling", &five_row_list, 20, {12, 9}, {12, 8}, {12, 9}},
        {"ruling", &five_row_list, 6, {1, 5}, {1, 4}, {1, 6}},
        {"ruling", &five_row_list, 6, {1, 6}, {1, 5}, {1, 6}},
        {"ruling", &five_row_list, 1, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const Move& m : moves) {
        for (auto [key, expected] : {std::pair{'8', m.after_8}, std::pair{'2', m.after_2}}) {
            ListWindow w = m.from;
            keep_window_on_records(w, m.count);
            move_in_list(w, m.count, *m.movement, static_cast<unsigned char>(key));
            keep_window_on_records(w, m.count);
            const std::string where = std::string(m.list) + ", " + std::to_string(m.count) +
                                      " records, top " + std::to_string(m.from.top) + " row " +
                                      std::to_string(m.from.row) + ", key " + key;
            EXPECT_EQ(w.top, expected.top) << where;
            EXPECT_EQ(w.row, expected.row) << where;
        }
    }
}

long record_of(const ListWindow& w) {
    return w.top + w.row - 1;
}

// From any window on the records, a key leaves the highlight on a record; "2" from the first
// record visits each in turn, "8" from the last goes back over each.
TEST(SharedListWindow, StaysOnTheRecordsAndReachesEveryRecord) {
    for (const ListMovement* m : {&nine_row_list, &five_row_list, &wrapping_list}) {
        for (long n = 0; n <= 30; ++n) {
            for (long top = 1; top <= std::max(1L, n - 8); ++top) {
                for (int row = 1; row <= 9; ++row) {
                    const ListWindow start{top, row};
                    if (n > 0 && record_of(start) > n) continue;
                    if (n == 0 && row > 1) continue;
                    for (char key : {'8', '2'}) {
                        ListWindow w = start;
                        move_in_list(w, n, *m, static_cast<unsigned char>(key));
                        keep_window_on_records(w, n);
                        if (n == 0) continue;
                        const std::string where = std::to_string(n) + " records, top " +
                                                  std::to_string(top) + " row " +
                                                  std::to_string(row) + ", key " + key;
                        ASSERT_GE(record_of(w), 1) << where;
                        ASSERT_LE(record_of(w), n) << where;
                    }
                }
            }
            ListWindow w;
            keep_window_on_records(w, n);
            for (long expected = 1; expected <= n; ++expected) {
                ASSERT_EQ(record_of(w), expected) << n << " records";
                move_in_list(w, n, *m, '2');
                keep_window_on_records(w, n);
            }
            ASSERT_EQ(record_of(w), std::max(1L, n)) << n << " records";
            for (long expected = n; expected >= 1; --expected) {
                ASSERT_EQ(record_of(w), expected) << n << " records";
                if (expected > 1) move_in_list(w, n, *m, '8');
                keep_window_on_records(w, n);
            }
        }
    }
}

TEST(SharedListWindow, PageKeysMoveNineRecordsKeepingTheRow) {
    const std::string pg_down = kit::key_bytes(kit::key_page_down);
    const std::string pg_up = kit::key_bytes(kit::key_page_up);
    const std::string home = kit::key_bytes(kit::key_home);
    const std::string end = kit::key_bytes(kit::key_end);
    const KeyCase cases[] = {
        {&nine_row_list, 30, "222" + pg_down, 10, 4},  // record 4 to 13, row 4 kept
        {&nine_row_list, 30, "222" + pg_down + pg_down, 19, 4},
        {&nine_row_list, 30, "222" + pg_down + pg_down + pg_down, 22, 9},  // the last, 30
        {&nine_row_list, 30, end, 22, 9},
        {&nine_row_list, 30, end + pg_up, 13, 9},                 // record 21
        {&nine_row_list, 30, end + pg_up + pg_up + pg_up, 1, 3},  // record 3
        {&nine_row_list, 30, end + pg_up + pg_up + pg_up + pg_up, 1, 1},
        {&nine_row_list, 30, end + home, 1, 1},
        {&nine_row_list, 5, pg_down, 1, 5},
        {&nine_row_list, 5, end + pg_up, 1, 1},
        {&nine_row_list, 0, pg_down + end, 1, 1},
        {&wrapping_list, 30, pg_up, 1, 1},  // the page keys do not wrap
        {&wrapping_list, 30, "22" + pg_down, 10, 3},
        {&five_row_list, 20, "2222" + pg_down, 10, 5},  // record 14
        {&five_row_list, 20, end, 12, 9},
        {&five_row_list, 20, end + pg_up, 7, 5},  // record 11, back on the fifth row
        {&five_row_list, 20, end + home, 1, 1},
    };
    for (const KeyCase& c : cases) {
        const ListWindow w = drive(*c.movement, c.count, c.keys);
        EXPECT_EQ(w.top, c.top) << c.count << " records, case of " << c.keys.size() << " keys";
        EXPECT_EQ(w.row, c.row) << c.count << " records, case of " << c.keys.size() << " keys";
    }
}

}  // namespace
}  // namespace caretaker
