// What the sysop sees while a file is locked by another program: after a second of waiting,
// " Waiting for FILE: another program is using it " on row 23, where the changed-elsewhere
// notice stands, shown at once; once the lock is had, row 23 as it was.
#pragma once

#include "kit/terminal.h"

namespace caretaker {

// From now on every lock wait of the program is shown on `terminal`, which must outlive it.
void show_lock_waits(kit::Terminal& terminal);

}  // namespace caretaker
