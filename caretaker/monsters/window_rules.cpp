/*
 * Computes cursor wrapping and value windows from plain numbers: a window opens with the current
 * value on row 1, is settled after each move, and is then read row by row through value_on_row.
 */
#include "caretaker/monsters/window_rules.h"

#include <algorithm>

#include "kit/printed_number.h"

namespace caretaker::monsters {

namespace {

constexpr int window_rows = 9;

}  // namespace

int wrap_nine(int choice) {
    if (choice > window_rows) return 1;
    if (choice < 1) return window_rows;
    return choice;
}

std::int64_t value_on_row(const ValueWindow& w, const ValueScale& scale, int row) {
    return w.lo + (row - 1) * scale.step;
}

ValueWindow open_value_window(const ValueScale& scale, std::int64_t value) {
    ValueWindow w{value, 1};
    settle_value_window(w, scale);
    return w;
}

void settle_value_window(ValueWindow& w, const ValueScale& scale) {
    if (w.choice > window_rows) {
        w.choice = window_rows;
        w.lo += scale.step;
    } else if (w.choice < 1) {
        w.choice = 1;
        w.lo -= scale.step;
    }
    const std::int64_t span = (window_rows - 1) * scale.step;
    if (w.lo < scale.lowest) w.lo = scale.lowest;
    // For hit points the span is 400 and the highest window starts at 9,600. A start of 9,560
    // would end at 9,960, above 9,950, so it becomes 9,600 too.
    if (w.lo + span > scale.highest - scale.step) w.lo = scale.highest - span;
}

std::string value_in_form(std::int64_t value, int width) {
    const std::string text = kit::grouped_number(value);
    const std::size_t room = static_cast<std::size_t>(width);
    if (text.size() > room) return '%' + text;
    return std::string(room - text.size(), ' ') + text;
}

}  // namespace caretaker::monsters
