// The notice that changes are not being recorded, on row 23 over the screen, until a key.
#pragma once

#include "files/file_error.h"

namespace caretaker {

// " Changes are not being recorded: changes.log: REASON " at row 23, column 3, in 15 on 4;
// after a key, row 23 is drawn again as it was.
void show_journal_notice(const files::FileError& error);

}  // namespace caretaker
