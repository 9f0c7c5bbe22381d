/*
 * Moves the highlight by changing `row` first and scrolling `top` only when the row leaves the
 * window.
 */
#include "caretaker/messages/list_window.h"

#include <algorithm>

namespace caretaker::messages {

void clamp_window(ListWindow& w) {
    // With 20 items and top 15, top becomes 12; with 4 items it becomes -4, which the next line
    // raises to 1.
    if (w.shown > 0 && w.shown <= w.top + window_rows - 1) w.top = w.shown - (window_rows - 1);
    if (w.top < 1) w.top = 1;
}

void line_list_up(ListWindow& w) {
    if (--w.row == 0) {
        w.row = 1;
        w.top = std::max(1L, w.top - 1);
    }
}

void line_list_down(ListWindow& w, long known) {
    ++w.row;
    if (w.row > known) {
        w.row = std::max(1, w.row - 1);
    } else if (w.row == window_rows + 1) {
        w.row = window_rows;
        w.top = std::min(known, w.top + 1);
    }
}

void mail_list_down(ListWindow& w, long known) {
    ++w.row;
    if (w.row > w.shown) w.row = static_cast<int>(std::max(1L, w.shown));
    if (w.row == window_rows + 1) {
        w.row = static_cast<int>(std::clamp(w.shown, 1L, static_cast<long>(window_rows)));
        w.top = std::min(known, w.top + 1);
    }
}

void mail_list_up(ListWindow& w, long known) {
    if (--w.row > 0) return;
    w.row = 1;
    if (--w.top >= 1) return;
    // Past the first message: the last one, on the lowest row the list uses.
    w.top = known;
    w.row = window_rows;
    // The step down cuts the row to the count: 4 with 4 messages, 9 with 20. `top` stays at
    // `known` until clamp_window pulls it back.
    mail_list_down(w, known);
}

}  // namespace caretaker::messages
