// The nine-row list window of the line and mail editors: list row k (1 to 9) is screen row
// 9 + k and shows item top + k - 1; items count from 1. `shown` is the item count found by
// the last redraw, `known` the count the editor keeps (at entry, raised by adds, renewed by
// a pack).
#pragma once

namespace caretaker::messages {

constexpr int window_rows = 9;

struct ListWindow {
    long top = 1;
    int row = 1;     // the highlighted list row
    long shown = 0;  // the count of the previous redraw
};

// Before each redraw: with at least nine items the window never runs past the last one,
// with fewer it starts at item 1.
void clamp_window(ListWindow& w);

// Line lists: "8" and "2" stop at either end.
void line_list_up(ListWindow& w);
void line_list_down(ListWindow& w, long known);

// Mail list: "2" stops at the end, but "8" on the first message wraps to the last.
void mail_list_up(ListWindow& w, long known);
void mail_list_down(ListWindow& w, long known);

}  // namespace caretaker::messages
