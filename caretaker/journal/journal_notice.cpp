/*
 * Lays a one-row failure message over whatever is on the screen, waits for a key, then puts back
 * the covered cells and the cursor, wrap and colour state, so interrupted drawing can carry on.
 */
#include "caretaker/journal/journal_notice.h"

#include <array>
#include <string>

#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

void show_journal_notice(const files::FileError& error) {
    constexpr int row = 23, col = 3;
    std::array<kit::Cell, kit::screen_cols> under{};
    // Columns count from 1, the array from 0.
    for (int c = 1; c <= kit::screen_cols; ++c) under[c - 1] = kit::screen.cell(row, c);
    const kit::Screen drawing = kit::screen;
    const std::string text = " Changes are not being recorded: " + std::string(error.what()) + " ";
    // Held to the row: a long reason must not run onto the next one.
    kit::print_at(row, col, 15, 4, std::string_view(text).substr(0, kit::screen_cols - col));
    kit::wait_key();
    for (int c = 1; c <= kit::screen_cols; ++c) kit::screen.cell(row, c) = under[c - 1];
    // Printing moved the cursor and changed the colours.
    kit::screen.row = drawing.row;
    kit::screen.col = drawing.col;
    kit::screen.wrap_pending = drawing.wrap_pending;
    kit::screen.fg = drawing.fg;
    kit::screen.bg = drawing.bg;
}

}  // namespace caretaker
