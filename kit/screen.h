// The 80 x 25 screen model that every program draws into. Rows and columns count from 1;
// each cell holds a CP437 byte, a foreground 0..31 (16..31 blink) and a background 0..7.
// Writing the 80th column leaves the cursor there with a wrap pending: the next character
// starts the following line, a line break clears it. A line break on row 25 scrolls.
#pragma once

#include <array>
#include <string>

namespace kit {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

struct Cell {
    unsigned char ch = ' ';
    unsigned char fg = 7;
    unsigned char bg = 0;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, screen_rows * screen_cols> cells{};
    int row = 1;
    int col = 1;
    bool wrap_pending = false;
    int fg = 7;
    int bg = 0;

    Cell& cell(int r, int c) { return cells[(r - 1) * screen_cols + (c - 1)]; }
    const Cell& cell(int r, int c) const { return cells[(r - 1) * screen_cols + (c - 1)]; }
    // The 80 CP437 bytes of row r.
    std::string row_text(int r) const;
};

void put_char(Screen& s, unsigned char ch);
void new_line(Screen& s);                   // column 1 of the next row, scrolling on row 25
void move_to(Screen& s, int row, int col);  // clamped to the screen
void set_colours(Screen& s, int fg, int bg);
void clear_screen(Screen& s);  // blanks in the current colours, cursor home
void scroll_up(Screen& s);

}  // namespace kit
