#include "caretaker/messages/draw.h"

#include <string>

#include "kit/console.h"

namespace caretaker::messages {

void text_at(int row, int col, int fg, int bg, std::string_view text) {
    kit::move_to(kit::screen, row, col);
    kit::set_colours(kit::screen, fg, bg);
    kit::print_text(text);
}

void blank_rows(int first, int last, int last_col, int fg, int bg) {
    for (int row = first; row <= last; ++row) text_at(row, 1, fg, bg, std::string(last_col, ' '));
}

void pad_line(int row, int col) {
    using kit::screen;
    if (screen.row != row) return;
    while (screen.row == row && screen.col <= col && !screen.wrap_pending) kit::print_text(" ");
    kit::new_line(screen);
}

void draw_request(int row, std::string_view request) {
    kit::move_to(kit::screen, row, 1);
    kit::set_colours(kit::screen, 12, 0);
    kit::print_text("  ** ");
    kit::set_colours(kit::screen, 9, 0);
    kit::print_text(request);
    kit::set_colours(kit::screen, 2, 0);
    kit::print_text("  <ENTER> to abort ");
    kit::set_colours(kit::screen, 12, 0);
    kit::print_text("** ");
}

}  // namespace caretaker::messages
