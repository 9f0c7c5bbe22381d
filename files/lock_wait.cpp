#include "files/lock_wait.h"

#include <errno.h>
#include <signal.h>
#include <sys/time.h>

#include "files/debug_log.h"
#include "files/testing/seams.h"

namespace files {

LockWaitHook lock_wait_hook = nullptr;

namespace {

constexpr suseconds_t tick_us = 100'000;

void on_alarm(int) {}

// While it lives: SIGALRM caught by a handler that only interrupts (no SA_RESTART, so the
// timer's signal ends a waiting lock call with EINTR) and not blocked, and the real-time timer
// free for the wait. The action, the mask and the timer found are put back after, in the
// order that lets no signal of ours reach the handler found.
class Interruptions {
  public:
    Interruptions() {
        struct sigaction ours {};
        ours.sa_handler = on_alarm;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = 0;
        sigaction(SIGALRM, &ours, &previous_action_);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigprocmask(SIG_UNBLOCK, &alarm, &previous_mask_);
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, &previous_timer_);
    }
    ~Interruptions() {
        disarm();
        sigaction(SIGALRM, &previous_action_, nullptr);
        sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
        setitimer(ITIMER_REAL, &previous_timer_, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

    // A tick every 100 ms: should one come before the lock call has begun to wait, the next
    // one still ends it.
    void arm() {
        itimerval every{};
        every.it_value.tv_usec = tick_us;
        every.it_interval.tv_usec = tick_us;
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    void disarm() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
    }

  private:
    struct sigaction previous_action_ {};
    sigset_t previous_mask_{};
    itimerval previous_timer_{};
};

// The debug log's line for a lock: taken after `waited`, or found held and waited for.
void log_lock(const std::string& name, std::chrono::steady_clock::duration waited, bool taken) {
    if (!debug_log::enabled()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
    debug_log::event("lock", taken ? name + " waited " + std::to_string(ms) + " ms"
                                   : name + " held by another: waiting");
}

}  // namespace

bool take_lock(int fd, short type, const std::string& name) {
    using clock = std::chrono::steady_clock;
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    int rc;
    do {
        rc = system_calls.lock(fd, F_OFD_SETLK, &whole);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        log_lock(name, {}, true);
        return true;
    }
    if (errno != EAGAIN && errno != EACCES) return false;

    const clock::time_point began = clock::now();
    log_lock(name, {}, false);
    bool told = false;
    int error = 0;
    {
        Interruptions interruptions;
        for (;;) {
            interruptions.arm();
            rc = system_calls.lock(fd, F_OFD_SETLKW, &whole);
            error = errno;
            interruptions.disarm();
            if (rc == 0 || error != EINTR) break;
            // The hook runs with no tick pending, so its own calls are not cut short.
            if (lock_wait_hook) {
                told = true;
                lock_wait_hook(name, clock::now() - began, LockWait::waiting);
            }
        }
    }
    if (told && lock_wait_hook) lock_wait_hook(name, clock::now() - began, LockWait::over);
    if (rc == 0) log_lock(name, clock::now() - began, true);
    errno = error;
    return rc == 0;
}

}  // namespace files
