// Real processes for the race tests: start a program in a directory without waiting for it,
// wait for it, and see whether it waits for a lock on a given file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// Starts argv[0] (a path) in `dir` with stdin from /dev/null and stdout and stderr in `out`
// (created); returns its process id.
pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                    const std::filesystem::path& out);
// Waits for `pid`; its exit status, or -1 when a signal ended it.
int wait_program(pid_t pid);
// Whether some process comes to wait for a lock on the file `path` names within `seconds`
// (looked up in /proc/locks by the file's inode).
bool someone_waits_for_lock(const std::filesystem::path& path, double seconds);
// Whether `count` or more lock waits on the file `path` names are seen at once within `seconds`.
bool lock_waiters_reach(const std::filesystem::path& path, int count, double seconds);

// Waits up to `seconds` for `pid` (a child) to end, blocked on the process itself (a pidfd),
// and reaps it; its wait status, or none when it still runs.
std::optional<int> wait_program_for(pid_t pid, double seconds);
// Whether `pid` comes, within `seconds`, to be blocked in poll() waiting for room to write
// (POLLOUT asked of one of its descriptors), as read from /proc/PID/syscall and its memory.
bool waits_to_write(pid_t pid, double seconds);

}  // namespace testutil
