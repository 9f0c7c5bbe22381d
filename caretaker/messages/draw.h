// Small drawing steps the message screens share, all into kit::screen.
#pragma once

namespace caretaker::messages {

// Blanks in the current colours up to and including `col`, if the cursor is still on `row`,
// then a line end; after a text that ended the line itself, nothing.
void pad_line(int row, int col);

}  // namespace caretaker::messages
