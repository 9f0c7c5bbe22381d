// Text placed on kit::screen: at a row and column in given colours, or at a column of the
// current line. Rows and columns count from 1; the text is plain, markup not interpreted.
#pragma once

#include <span>
#include <string_view>

namespace kit {

// A text drawn at (row, col) in fg on bg: a screen's fixed texts as data.
struct Piece {
    int row;
    int col;
    int fg;
    int bg;
    const char* text;
};

// Moves to (row, col), sets fg on bg and prints the text.
void print_at(int row, int col, int fg, int bg, std::string_view text);
// Each piece with print_at, in order.
void print_pieces(std::span<const Piece> pieces);
// Rows first to last, columns 1 to last_col: blanks in fg on bg.
void blank_rows(int first, int last, int last_col, int fg, int bg);
// Moves the cursor to column `col` of the current line, or of the next line when the cursor
// is already past it (also when a wrap is pending at the end of a line).
void tab_to(int col);
// Sets fg on bg, goes to column `col` as tab_to does (a new line takes the new colours) and
// prints the text.
void print_at_column(int col, int fg, int bg, std::string_view text);

}  // namespace kit
