// Small drawing steps the message screens share, all into kit::screen.
#pragma once

#include <string_view>

namespace caretaker::messages {

// Plain text (no markup) at (row, col) in fg on bg.
void text_at(int row, int col, int fg, int bg, std::string_view text);
// Blanks in fg on bg over rows first..last, columns 1..last_col.
void blank_rows(int first, int last, int last_col, int fg, int bg);
// Blanks in the current colours up to and including `col`, if the cursor is still on `row`,
// then a line end; after a text that ended the line itself, nothing.
void pad_line(int row, int col);

// The prompt row of the add and edit dialogs: "  ** ", the request, "  <ENTER> to abort ",
// "** " from column 1 of `row`.
void draw_request(int row, std::string_view request);

}  // namespace caretaker::messages
