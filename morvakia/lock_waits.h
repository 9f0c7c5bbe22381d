// A lock another program holds, met while the caller goes: the idle limit, a hang-up and
// SIGTERM end the lock wait as they end a key wait, and the file waited for is left as it is.
#pragma once

#include <stdexcept>
#include <string>

#include "kit/terminal.h"

namespace morvakia {

// The wait for `file` was ended by the caller's going: nothing was written to it.
struct StillInUse : std::runtime_error {
    explicit StillInUse(const std::string& file)
        : std::runtime_error(file + ": still in use; not written") {}
};

// From now on every lock wait of the program asks `terminal` (which must outlive it) whether
// the caller is gone, about every 100 ms, and throws StillInUse when so.
void end_lock_waits_on(kit::Terminal& terminal);

}  // namespace morvakia
