/*
 * Finishes a row by printing one blank at a time, rereading the cursor in kit::screen before each.
 */
#include "caretaker/messages/draw.h"

#include "kit/console.h"

namespace caretaker::messages {

void pad_line(int row, int col) {
    using kit::screen;
    if (screen.row != row) return;
    while (screen.row == row && screen.col <= col && !screen.wrap_pending) kit::print_text(" ");
    kit::new_line(screen);
}

}  // namespace caretaker::messages
