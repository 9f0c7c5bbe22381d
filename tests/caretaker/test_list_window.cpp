// The list window all list screens share, with its three movements: the cases the screens'
// own texts give, a brute-force comparison with each list's own movement over counts, tops
// and rows, and the page keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// --- Each list's own movement, as its screen's text gives it ---------------------------------
//
// A state of the list is its top t and highlighted row h; the window is clamped before each
// drawing with the count n: if n > 0 and t + 8 >= n, t = n - 8; then t is at least 1.

void clamp(ListWindow& w, long n) {
    if (n > 0 && w.top + 8 >= n) w.top = n - 8;
    if (w.top < 1) w.top = 1;
}

// Players, Sysop's Bunch: "2": down by one unless it would pass the count; at row 10 row 9
// and top + 1, not past the count. "8": up by one; below row 1, row 1 and top - 1, not below 1.
void players_key(ListWindow& w, long n, char key) {
    if (key == '8') {
        if (--w.row < 1) {
            w.row = 1;
            w.top = std::max(1L, w.top - 1);
        }
    } else {
        if (w.top + w.row > n) return;
        if (++w.row == 10) {
            w.row = 9;
            w.top = std::min(n, w.top + 1);
        }
    }
}

// Ruling monsters: "2": h + 1; at 6, h = 5 and t + 1, t at most n. Encountered monsters: the
// same with nine rows, at 10 h = 9, t at most the scroll limit. "8" as for the players.
void monsters_key(ListWindow& w, long n, char key, int rows) {
    if (key == '8') return players_key(w, n, key);
    if (++w.row == rows + 1) {
        w.row = rows;
        w.top = std::min(n, w.top + 1);
    }
}

// Line files: "2": row + 1; greater than the count: back by one; else at 10, row 9 and
// top + 1, not above the count.
void lines_key(ListWindow& w, long n, char key) {
    if (key == '8') return players_key(w, n, key);
    if (++w.row > n) {
        --w.row;
    } else if (w.row == 10) {
        w.row = 9;
        w.top = std::min(n, w.top + 1);
    }
}

// Mail: "2": row + 1, lowered to the count; at 10, row 9 (lowered to the count) and top + 1,
// not above the count. "8": row - 1; at 0, row 1 and top - 1; top below 1: top = the count,
// row 9, and the "2" rule once more.
void mail_down(ListWindow& w, long n) {
    if (++w.row > n) w.row = static_cast<int>(n);
    if (w.row == 10) {
        w.row = static_cast<int>(std::min(9L, n));
        w.top = std::min(n, w.top + 1);
    }
}
void mail_key(ListWindow& w, long n, char key) {
    if (key == '2') return mail_down(w, n);
    if (--w.row > 0) return;
    w.row = 1;
    if (--w.top >= 1) return;
    w.top = n;
    w.row = 9;
    mail_down(w, n);
}

struct OwnMovement {
    const char* list;
    const ListMovement* shared;
    int rows;  // the rows the highlight may stand on in the list's own movement
    void (*key)(ListWindow&, long, char);
};

const OwnMovement own_movements[] = {
    {"players", &nine_row_list, 9, players_key},
    {"ruling", &five_row_list, 5, [](ListWindow& w, long n, char k) { monsters_key(w, n, k, 5); }},
    {"encountered", &nine_row_list, 9,
     [](ListWindow& w, long n, char k) { monsters_key(w, n, k, 9); }},
    {"lines", &nine_row_list, 9, lines_key},
    {"mail", &wrapping_list, 9, mail_key},
};

long record_of(const ListWindow& w) {
    return w.top + w.row - 1;
}

TEST(SharedListWindow, KeepsEachListsMovementWhereItReachesARecordAndReachesEveryRecord) {
    for (const OwnMovement& own : own_movements) {
        for (long n = 0; n <= 30; ++n) {
            for (long top = 1; top <= std::max(1L, n - 8); ++top) {
                for (int row = 1; row <= 9; ++row) {
                    const ListWindow start{top, row};
                    if (n > 0 && record_of(start) > n) continue;
                    if (n == 0 && row > 1) continue;
                    for (char key : {'8', '2'}) {
                        ListWindow ours = start;
                        move_in_list(ours, n, *own.shared, static_cast<unsigned char>(key));
                        keep_window_on_records(ours, n);
                        const std::string where = std::string(own.list) + ", " + std::to_string(n) +
                                                  " records, top " + std::to_string(top) + " row " +
                                                  std::to_string(row) + ", key " + key;
                        if (n > 0) {
                            ASSERT_GE(record_of(ours), 1) << where;
                            ASSERT_LE(record_of(ours), n) << where;
                        }
                        if (row > own.rows) continue;  // a state only the shared rule reaches
                        ListWindow theirs = start;
                        own.key(theirs, n, key);
                        clamp(theirs, n);
                        const bool on_record = n > 0 && theirs.row >= 1 && record_of(theirs) >= 1 &&
                                               record_of(theirs) <= n;
                        if (on_record && record_of(theirs) != record_of(start)) {
                            EXPECT_EQ(ours.top, theirs.top) << where;
                            EXPECT_EQ(ours.row, theirs.row) << where;
                        } else if (n > 0) {
                            // Where it stays or leaves the records, ours stays or moves on by
                            // one record in the key's direction.
                            const long step = record_of(ours) - record_of(start);
                            EXPECT_TRUE(step == 0 || step == (key == '2' ? 1 : -1)) << where;
                        }
                    }
                }
            }
            // Every record in reach: "2" from the first visits each record in turn, "8" from
            // the last goes back over each.
            ListWindow w;
            keep_window_on_records(w, n);
            for (long expected = 1; expected <= n; ++expected) {
                ASSERT_EQ(record_of(w), expected) << own.list << ", " << n << " records";
                move_in_list(w, n, *own.shared, '2');
                keep_window_on_records(w, n);
            }
            ASSERT_EQ(record_of(w), std::max(1L, n)) << own.list << ", " << n << " records";
            for (long expected = n; expected >= 1; --expected) {
                ASSERT_EQ(record_of(w), expected) << own.list << ", " << n << " records";
                if (expected > 1) move_in_list(w, n, *own.shared, '8');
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
