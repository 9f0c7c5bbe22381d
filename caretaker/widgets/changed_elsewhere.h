// What every editor shows when a record it holds was changed by another program before it
// could write: the notice on row 23 and a key wait, then row 23 blank again; the editor then
// goes back to its list.
#pragma once

namespace caretaker {

void show_changed_elsewhere();

}  // namespace caretaker
