// The terminal settings for a caller: a caller who hangs up (end of input, SIGHUP, SIGTERM,
// SIGINT, SIGPIPE) or presses nothing for the idle limit ends the key wait with
// kit::EndOfInput, and the module hands the character back.
#pragma once

#include <chrono>

#include "kit/terminal.h"

namespace morvakia {

// ORVANE_IDLE_SECONDS: the idle limit, 300 when unset or not a number; 0 turns it off; a
// longer limit than about 31 years is held to that.
std::chrono::seconds idle_limit_from_environment();

// Ctrl-C, Ctrl-\ and Ctrl-Z are keys (a visit ends only by its own choices, a hang-up, the
// idle limit or the system's signal), the hang-up signals end the input, and `idle` is the
// idle limit (0: none).
kit::TerminalSettings caller_terminal_settings(std::chrono::seconds idle);

}  // namespace morvakia
