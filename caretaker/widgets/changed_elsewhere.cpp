#include "caretaker/widgets/changed_elsewhere.h"

#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

void show_changed_elsewhere() {
    kit::print_at(23, 3, 15, 4, " This record was changed elsewhere: nothing was written ");
    kit::wait_key();
    // The list is drawn next; not every list draws row 23 again.
    kit::blank_rows(23, 23, kit::screen_cols, 2, 0);
}

}  // namespace caretaker
