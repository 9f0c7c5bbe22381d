// The pure rules of the two monster editors (their list window is the shared one of
// caretaker/widgets/list_window.h): the cursor over nine choices, the value windows of the ruling
// editor, and how their numbers are written. Records and rows count from 1. No screen and no file
// here.
#pragma once

#include <cstdint>
#include <string>

namespace caretaker::monsters {

// A cursor over nine choices that wraps from one end to the other (fields, levels).
int wrap_nine(int choice);

// How a value window counts: its step, the first value of its lowest window, the last value
// of its highest window, and the width of the number's form.
struct ValueScale {
    std::int64_t step;
    std::int64_t lowest;
    std::int64_t highest;
    int width;
};

inline constexpr ValueScale hit_points_scale{50, 50, 10000, 6};  // "##,###"
inline constexpr ValueScale rate_scale{5, 5, 10000, 5};          // "#,###"

// Nine values lo, lo + step, ..., lo + 8 steps, and the chosen row c (1 to 9).
struct ValueWindow {
    std::int64_t lo = 0;
    int choice = 1;
};

// The value on row 1 to 9 of the window.
std::int64_t value_on_row(const ValueWindow& w, const ValueScale& scale, int row);

// The window opened on the current value, on its first row.
ValueWindow open_value_window(const ValueScale& scale, std::int64_t value);
// After a move of the choice: past the first or last row the window scrolls by one step, and
// it never leaves the lowest and highest windows.
void settle_value_window(ValueWindow& w, const ValueScale& scale);

// The value right-aligned in `width` with a comma between thousands; a value wider than the
// form is written in full after a percent sign.
std::string value_in_form(std::int64_t value, int width);

}  // namespace caretaker::monsters
