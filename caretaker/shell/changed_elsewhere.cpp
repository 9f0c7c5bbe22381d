#include "caretaker/shell/changed_elsewhere.h"

#include <string>

#include "kit/console.h"

namespace caretaker {

void show_changed_elsewhere() {
    kit::move_to(kit::screen, 23, 3);
    kit::set_colours(kit::screen, 15, 4);
    kit::print_text(" This record was changed elsewhere: nothing was written ");
    kit::wait_key();
    // The list is drawn next; not every list draws row 23 again.
    kit::move_to(kit::screen, 23, 1);
    kit::set_colours(kit::screen, 2, 0);
    kit::print_text(std::string(kit::screen_cols, ' '));
}

}  // namespace caretaker
