/*
 * Installs one process-wide hook that turns a lock wait into a StillInUse exception once the
 * registered terminal reports its caller gone; with no terminal registered, the hook does nothing.
 */
#include "morvakia/lock_waits.h"

#include <chrono>

#include "files/lock_wait.h"

namespace morvakia {

namespace {

kit::Terminal* caller_terminal = nullptr;

void on_lock_wait(const std::string& name, std::chrono::steady_clock::duration waited,
                  files::LockWait state) {
    if (state == files::LockWait::waiting && caller_terminal &&
        caller_terminal->caller_gone(waited))
        throw StillInUse(name);
}

}  // namespace

void end_lock_waits_on(kit::Terminal& terminal) {
    caller_terminal = &terminal;
    files::lock_wait_hook = on_lock_wait;
}

}  // namespace morvakia
