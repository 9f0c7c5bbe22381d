/*
 * Moves a nine-row window and its highlight over a list of numbered records. The state is only the
 * top record and the highlighted row, so the current record is always top + row - 1. Keys either
 * step by one or name a target record, which is then fitted into the window. The count is passed
 * in on each call, so a changed list must be fitted again before drawing.
 */
#include "caretaker/widgets/list_window.h"

#include <algorithm>

#include "kit/keys.h"

namespace caretaker {

namespace {

// The highest top the window may have.
long last_top(long count) {
    return std::max(1L, count - (list_rows - 1));
}

// Record `target` highlighted, on `row` where the window allows (never below the rows the
// highlight moves over while the window can still scroll).
void show_record(ListWindow& w, long count, long target, int row, const ListMovement& m) {
    // An empty list has no valid range to clamp to, so the window returns to its defaults.
    if (count <= 0) {
        w = ListWindow{};
        return;
    }
    target = std::clamp(target, 1L, count);
    row = std::min(row, m.highlight_rows);
    w.top = std::clamp(target - row + 1, 1L, last_top(count));
    // Recomputed because clamping the top can shift the row: with 20 records, target 20 and a
    // limit of 5, top stops at 12 and the row becomes 9.
    w.row = static_cast<int>(target - w.top + 1);
}

void list_last(ListWindow& w, long count, const ListMovement& m) {
    show_record(w, count, count, list_rows, m);
}

void list_up(ListWindow& w, long count, const ListMovement& m) {
    if (w.row > 1) {
        --w.row;
    } else if (w.top > 1) {
        --w.top;
    } else if (m.wraps_at_first && count > 0) {
        list_last(w, count, m);
    }
}

void list_down(ListWindow& w, long count, const ListMovement& m) {
    if (w.top + w.row - 1 >= count) return;  // the last record is highlighted
    if (w.row < m.highlight_rows) {
        ++w.row;
    } else if (w.top + list_rows - 1 < count) {
        ++w.top;  // the window can scroll on
    } else {
        // Reached only with a highlight limit below nine, once the last record is in view.
        ++w.row;
    }
}

}  // namespace

void keep_window_on_records(ListWindow& w, long count) {
    w.top = std::clamp(w.top, 1L, last_top(count));
    w.row = std::clamp(w.row, 1, list_rows);
    // A list cut to 5 records with row 9 highlighted gets top 1 and row 5.
    if (count > 0 && w.top + w.row - 1 > count) w.row = static_cast<int>(count - w.top + 1);
    if (count <= 0) w.row = 1;
}

long highlighted_record(const ListWindow& w, long count) {
    const long n = w.top + w.row - 1;
    return n >= 1 && n <= count ? n : 0;
}

bool move_in_list(ListWindow& w, long count, const ListMovement& m, kit::Key key) {
    switch (key) {
        case '8':
            list_up(w, count, m);
            return true;
        case '2':
            list_down(w, count, m);
            return true;
        case kit::key_page_up:
            // The target may fall below 1 here, or past the count on Page Down; show_record clamps
            // it.
            show_record(w, count, w.top + w.row - 1 - list_rows, w.row, m);
            return true;
        case kit::key_page_down:
            show_record(w, count, w.top + w.row - 1 + list_rows, w.row, m);
            return true;
        case kit::key_home:
            show_record(w, count, 1, 1, m);
            return true;
        case kit::key_end:
            list_last(w, count, m);
            return true;
        default:
            return false;
    }
}

}  // namespace caretaker
