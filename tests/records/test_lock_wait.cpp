// The lock wait on a file another holds: taken at once when free, otherwise the hook is told
// about every 100 ms, may end the wait, and the program's SIGALRM action, signal mask and
// timer are as they were afterwards, however the wait ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "files/file.h"
#include "files/lock_wait.h"
#include "files/testing/seams.h"
#include "util/lock_holder.h"
#include "util/processes.h"
#include "util/temp_dir.h"

namespace files {
namespace {

using namespace std::chrono_literals;
using clock = std::chrono::steady_clock;

struct Call {
    std::string name;
    clock::duration waited;
    LockWait state;
};
std::vector<Call> calls;
testutil::LockHolder* holder = nullptr;
int release_at = 0;  // the waiting call that releases the holder; 0: never
int throw_at = 0;    // the waiting call that gives up; 0: never

struct GaveUp {};

void hook(const std::string& name, clock::duration waited, LockWait state) {
    calls.push_back({name, waited, state});
    const int n = static_cast<int>(calls.size());
    if (n == release_at) holder->release();
    if (n == throw_at) throw GaveUp{};
}

void on_user_alarm(int, siginfo_t*, void*) {}

// A SIGALRM action, a blocked SIGALRM and a running timer of the program's own.
struct AlarmState {
    struct sigaction action {};
    sigset_t mask{};
    itimerval timer{};

    static AlarmState now() {
        AlarmState s;
        sigaction(SIGALRM, nullptr, &s.action);
        sigprocmask(SIG_SETMASK, nullptr, &s.mask);
        getitimer(ITIMER_REAL, &s.timer);
        return s;
    }
};

class LockWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testutil::write_file(dir / "mail.dat", "0123456789");
        calls.clear();
        release_at = throw_at = 0;
        lock_wait_hook = hook;
        sigaction(SIGALRM, nullptr, &saved_.action);
        sigprocmask(SIG_SETMASK, nullptr, &saved_.mask);
        // The program's own: a handler with flags and a mask, SIGALRM blocked, a timer of 1000 s.
        struct sigaction own {};
        own.sa_sigaction = on_user_alarm;
        own.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&own.sa_mask);
        sigaddset(&own.sa_mask, SIGUSR2);
        sigaction(SIGALRM, &own, nullptr);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigprocmask(SIG_BLOCK, &alarm, nullptr);
        itimerval long_timer{};
        long_timer.it_value.tv_sec = 1000;
        setitimer(ITIMER_REAL, &long_timer, nullptr);
    }
    void TearDown() override {
        lock_wait_hook = nullptr;
        holder = nullptr;
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &saved_.action, nullptr);
        sigprocmask(SIG_SETMASK, &saved_.mask, nullptr);
    }
    void expect_alarm_state_kept() {
        const AlarmState s = AlarmState::now();
        EXPECT_EQ(s.action.sa_sigaction, on_user_alarm);
        EXPECT_EQ(s.action.sa_flags & (SA_SIGINFO | SA_RESTART), SA_SIGINFO | SA_RESTART);
        EXPECT_EQ(sigismember(&s.action.sa_mask, SIGUSR2), 1);
        EXPECT_EQ(sigismember(&s.mask, SIGALRM), 1);
        EXPECT_GT(s.timer.it_value.tv_sec, 900);
        EXPECT_EQ(s.timer.it_interval.tv_sec, 0);
        EXPECT_EQ(s.timer.it_interval.tv_usec, 0);
    }
    // Whether a write lock on the file can be had at once now.
    bool free_now() {
        testutil::LockHolder probe(dir / "mail.dat");
        return probe.held();
    }

    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    AlarmState saved_;
};

TEST_F(LockWaitTest, AFreeLockIsTakenAtOnceWithoutTellingTheHook) {
    File file = File::open("mail.dat", O_RDWR);
    file.lock();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(free_now());
    expect_alarm_state_kept();
}

TEST_F(LockWaitTest, TheHookIsToldAsTheWaitGoesOnAndOnceMoreWhenTheLockIsHad) {
    testutil::LockHolder other(dir / "mail.dat", F_RDLCK);
    ASSERT_TRUE(other.held());
    holder = &other;
    release_at = 4;
    File file = File::open("mail.dat", O_RDWR);
    const clock::time_point began = clock::now();
    file.lock();
    const clock::duration took = clock::now() - began;
    ASSERT_EQ(calls.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].name, "mail.dat");
        EXPECT_EQ(calls[i].state, LockWait::waiting);
        // About every 100 ms, counted from the start of the wait.
        EXPECT_GE(calls[i].waited, (i + 1) * 90ms);
        if (i > 0) {
            EXPECT_GT(calls[i].waited, calls[i - 1].waited);
        }
    }
    EXPECT_EQ(calls[4].state, LockWait::over);
    EXPECT_LE(calls[4].waited, took);
    EXPECT_FALSE(free_now());  // ours now
    expect_alarm_state_kept();
}

TEST_F(LockWaitTest, AHookThatThrowsEndsTheWaitWithoutTheLock) {
    testutil::LockHolder other(dir / "mail.dat");
    ASSERT_TRUE(other.held());
    throw_at = 2;
    File file = File::open("mail.dat", O_RDONLY);
    EXPECT_THROW(file.lock(), GaveUp);
    ASSERT_EQ(calls.size(), 2u);  // no "over" for a wait given up
    other.release();
    EXPECT_TRUE(free_now());
    expect_alarm_state_kept();
}

std::atomic<int> waiting_calls{0};

// Without a hook the wait goes on, as the kernel's waiter, through the ticks until the holder
// lets go.
TEST_F(LockWaitTest, WithoutAHookTheWaitLastsUntilTheHolderLetsGo) {
    lock_wait_hook = nullptr;
    testutil::LockHolder other(dir / "mail.dat");
    ASSERT_TRUE(other.held());
    waiting_calls = 0;
    system_calls.lock = [](int fd, int cmd, struct flock* l) {
        if (cmd == F_OFD_SETLKW) ++waiting_calls;
        return real_system_calls.lock(fd, cmd, l);
    };
    std::thread letting_go([&] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);  // the ticks are the waiter's
        // The third lock call of the wait: two ticks have cut it short and it waits again.
        while (waiting_calls < 3) std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(testutil::someone_waits_for_lock(dir / "mail.dat", 10));
        other.release();
    });
    File file = File::open("mail.dat", O_RDWR);
    file.lock();
    letting_go.join();
    system_calls = real_system_calls;
    EXPECT_FALSE(free_now());
    expect_alarm_state_kept();
}

}  // namespace
}  // namespace files
