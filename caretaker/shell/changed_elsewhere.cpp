#include "caretaker/shell/changed_elsewhere.h"

#include "kit/console.h"

namespace caretaker {

void show_changed_elsewhere() {
    kit::move_to(kit::screen, 23, 3);
    kit::set_colours(kit::screen, 15, 4);
    kit::print_text(" This record was changed elsewhere: nothing was written ");
    kit::wait_key();
}

}  // namespace caretaker
