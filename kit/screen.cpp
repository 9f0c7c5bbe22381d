// Drawing primitives of the screen model.
#include "kit/screen.h"

#include <algorithm>

namespace kit {

std::string Screen::row_text(int r) const {
    std::string text(screen_cols, ' ');
    for (int c = 1; c <= screen_cols; ++c) text[c - 1] = static_cast<char>(cell(r, c).ch);
    return text;
}

void scroll_up(Screen& s) {
    // Copying forward is correct for this overlap, since each cell moves to a lower index.
    std::copy(s.cells.begin() + screen_cols, s.cells.end(), s.cells.begin());
    Cell blank{' ', static_cast<unsigned char>(s.fg), static_cast<unsigned char>(s.bg)};
    std::fill(s.cells.end() - screen_cols, s.cells.end(), blank);
}

void new_line(Screen& s) {
    s.wrap_pending = false;
    s.col = 1;
    if (s.row == screen_rows) {
        scroll_up(s);
    } else {
        ++s.row;
    }
}

void put_char(Screen& s, unsigned char ch) {
    // The wrap waits for the next character, so filling column 80 of row 25 does not scroll by
    // itself.
    if (s.wrap_pending) new_line(s);
    s.cell(s.row, s.col) =
        Cell{ch, static_cast<unsigned char>(s.fg), static_cast<unsigned char>(s.bg)};
    if (s.col == screen_cols) {
        s.wrap_pending = true;
    } else {
        ++s.col;
    }
}

void move_to(Screen& s, int row, int col) {
    // Row 0 becomes 1 and row 30 becomes 25, which keeps cell() inside the array.
    s.row = std::clamp(row, 1, screen_rows);
    s.col = std::clamp(col, 1, screen_cols);
    s.wrap_pending = false;
}

void set_colours(Screen& s, int fg, int bg) {
    // The masks keep both values in the cell's ranges: 33 becomes foreground 1, and 9 background
    // 1.
    s.fg = fg & 31;
    s.bg = bg & 7;
}

void clear_screen(Screen& s) {
    s.cells.fill(Cell{' ', static_cast<unsigned char>(s.fg), static_cast<unsigned char>(s.bg)});
    move_to(s, 1, 1);
}

}  // namespace kit
