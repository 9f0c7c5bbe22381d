// The list window every list screen of caretaker shares (players, Sysop's Bunch, ruling and
// encountered monsters, the line files, the mail): nine rows, row k on screen row 9 + k showing
// record top + k - 1. Records and rows count from 1. Every bound is the record count taken for
// the drawing the key was read on, so every record the list shows can be reached, the last one
// included. The lists differ only in the settings of their movement.
#pragma once

#include <algorithm>

#include "kit/keys.h"

namespace caretaker {

constexpr int list_rows = 9;

struct ListWindow {
    long top = 1;
    int row = 1;  // the highlighted row
};

struct ListMovement {
    // The rows the highlight moves over before the window scrolls under it; once the window
    // can scroll no further, the highlight goes on down to the last record.
    int highlight_rows;
    // "8" on the first record goes to the last.
    bool wraps_at_first;
};

// The players, the Sysop's Bunch, the encountered monsters and the line files.
inline constexpr ListMovement nine_row_list{list_rows, false};
// The ruling monsters: the highlight moves over the first five rows.
inline constexpr ListMovement five_row_list{5, false};
// The mail: as the nine-row list, but "8" on the first message wraps to the last.
inline constexpr ListMovement wrapping_list{list_rows, true};

// Before each drawing, with the count taken for it: the window never runs past the last
// record (with nine or more, the last one is on the last row) and starts at record 1 or
// later; the highlight stays on a record when there is one.
void keep_window_on_records(ListWindow& w, long count);

// The record under the highlight; 0 when the row has none.
long highlighted_record(const ListWindow& w, long count);

// Calls `draw(row, record, highlighted)` for each record the window shows, from its top to
// its last row or the last of `count` records, whichever comes first.
template <typename Draw>
void for_each_shown(const ListWindow& w, long count, Draw draw) {
    const long last = std::min(count, w.top + list_rows - 1);
    for (long n = w.top; n <= last; ++n) {
        const int row = static_cast<int>(n - w.top + 1);
        draw(row, n, row == w.row);
    }
}

// The movement of `key`: "8" and "2" one record, Page Up and Page Down nine (stopping at the
// first or the last, the highlight on the same row where the window allows), Home and End
// the first and the last. False, with nothing changed, for any other key.
bool move_in_list(ListWindow& w, long count, const ListMovement& m, kit::Key key);

}  // namespace caretaker
