// Placing text at a column of the current line, as the setup screens do.
#pragma once

namespace caretaker {

// Moves the cursor to column `col` of the current line, or of the next line when the cursor
// is already past it (also when a wrap is pending at the end of a line).
void tab_to(int col);

}  // namespace caretaker
