// Before the main menu: a terminal that reports fewer than 80 x 25 cells loses part of every
// screen, so the sysop is told and may resize it, or go on as it is.
#pragma once

#include "kit/terminal.h"

namespace caretaker {

// When `terminal` reports a size below 80 x 25, says so and waits for Enter or for a resize
// to at least 80 x 25; nothing when it is large enough or reports no size. The screen model
// is left blank, as it was.
void ask_for_a_larger_terminal(kit::Terminal& terminal);

}  // namespace caretaker
