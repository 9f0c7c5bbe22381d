/*
 * Lets callers print a line left to right in columns without overwriting earlier text.
 */
#include "caretaker/shell/column.h"

#include "kit/console.h"

namespace caretaker {

void tab_to(int col) {
    using namespace kit;
    if (screen.wrap_pending || screen.col > col) new_line(screen);
    move_to(screen, screen.row, col);
}

}  // namespace caretaker
