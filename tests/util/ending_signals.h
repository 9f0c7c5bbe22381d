// The signals a terminal program must restore the terminal for: every signal whose default
// action ends the process (the "Term" and "Core" signals of the system's signal table), less
// SIGKILL, which no program can catch, and the first two realtime signals of the kernel (32 and
// 33), which the C library keeps for itself. The realtime signals from 34 to SIGRTMAX end a
// process by default too.
#pragma once

#include <signal.h>

#include <vector>

namespace testutil {

inline std::vector<int> signals_ending_programs() {
    std::vector<int> all = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                            SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                            SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                            SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
    constexpr int first_realtime = 32;  // the kernel's; 32 and 33 are the C library's
    for (int sig = first_realtime + 2; sig <= SIGRTMAX; ++sig) all.push_back(sig);
    return all;
}

}  // namespace testutil
