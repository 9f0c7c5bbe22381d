// The wait for a whole-file lock another program holds. The lock is taken at once when it is
// free; otherwise the wait is cut short about every 100 ms and the program's hook is told who
// waits for what and for how long, so a program can show it or end it. The wait is the
// kernel's own queue between those moments (a waiter shows in /proc/locks).
#pragma once

#include <fcntl.h>

#include <chrono>
#include <string>

namespace files {

enum class LockWait {
    waiting,  // the lock is held by another: called about every 100 ms of the wait
    over,     // the lock was had (or the wait failed) after the hook was told it waits
};

// Told of every lock wait of the program: `name` is the file's name for messages, `waited`
// the time since the wait began. While waiting it may throw to give up the wait: the
// exception passes out of take_lock, and no lock is taken. Not called for a lock had at once.
using LockWaitHook = void (*)(const std::string& name, std::chrono::steady_clock::duration waited,
                              LockWait state);
// None by default: the wait goes on until the lock is had.
extern LockWaitHook lock_wait_hook;

// Takes the open-file-description lock `type` (F_RDLCK or F_WRLCK) on the whole of `fd`,
// waiting while another holds it. False with errno when the lock call fails. During the wait
// SIGALRM is caught (without SA_RESTART) and a timer of this process runs; both are put back
// as they were when it returns or throws.
bool take_lock(int fd, short type, const std::string& name);

}  // namespace files
