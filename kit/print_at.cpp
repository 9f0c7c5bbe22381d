/*
 * Places text on the shared screen model by setting its cursor and colours before printing, so the
 * order of calls decides where text lands.
 */
#include "kit/print_at.h"

#include <string>

#include "kit/console.h"

namespace kit {

void print_at(int row, int col, int fg, int bg, std::string_view text) {
    move_to(screen, row, col);
    set_colours(screen, fg, bg);
    print_text(text);
}

void print_pieces(std::span<const Piece> pieces) {
    for (const Piece& p : pieces) print_at(p.row, p.col, p.fg, p.bg, p.text);
}

void blank_rows(int first, int last, int last_col, int fg, int bg) {
    for (int row = first; row <= last; ++row)
        print_at(row, 1, fg, bg, std::string(static_cast<std::size_t>(last_col), ' '));
}

void tab_to(int col) {
    // From column 25, tab_to(20) goes to column 20 of the next row; from column 20 it stays.
    if (screen.wrap_pending || screen.col > col) new_line(screen);
    move_to(screen, screen.row, col);
}

void print_at_column(int col, int fg, int bg, std::string_view text) {
    // Colours come first because a new line on the bottom row scrolls and fills with them.
    set_colours(screen, fg, bg);
    tab_to(col);
    print_text(text);
}

}  // namespace kit
