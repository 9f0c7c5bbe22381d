// Counts the system calls by which a program waits (reads and polls), through strace, so a
// test can tell a program that waits from one that spins by a number the load of the machine
// cannot change, where its CPU time can.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/temp_dir.h"

namespace testutil {

// The calls counted: every way to read input or wait for it, or to sleep.
extern const char* const waiting_calls;

// Why strace cannot trace here ("" when it can): not installed, or ptrace not allowed.
std::string strace_unusable_here();

// `argv` run under strace (its full path first), which writes one line per call of `waiting_calls`
// to `log`; the exit status and the output stay the program's own.
std::vector<std::string> traced_argv(const std::filesystem::path& log,
                                     const std::vector<std::string>& argv);

// The number of waiting calls in a log that strace wrote that concern the program's input,
// standard input: its reads, the polls that include it, and every sleep or resumed wait.
int calls_in_log(const std::filesystem::path& log);

// The environment entry that a program traced by strace needs under the sanitizers: the leak
// checker cannot work under ptrace ("ASAN_OPTIONS=...:detect_leaks=0").
std::string sanitizers_under_trace();

// strace attached to a running process (not a child of strace, so signals and the exit
// status reach the process's parent as without it). The constructor returns once the trace
// is in place; throws std::runtime_error when it cannot attach within the deadline.
class AttachedTrace {
  public:
    explicit AttachedTrace(pid_t pid);
    ~AttachedTrace();  // detaches if still attached
    AttachedTrace(const AttachedTrace&) = delete;
    AttachedTrace& operator=(const AttachedTrace&) = delete;

    // Once the process has ended (or now, detaching): the number of calls traced.
    int calls();

  private:
    void stop();

    TempDir logs_;
    pid_t tracee_;
    pid_t strace_ = -1;
};

}  // namespace testutil
