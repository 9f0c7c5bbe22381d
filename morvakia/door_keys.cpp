#include "morvakia/door_keys.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace morvakia {

namespace {

constexpr int escape_wait_ms = 100;
// A longer limit is held to this (about 31 years), so the deadline stays within the clock.
constexpr long longest_idle_seconds = 1'000'000'000;
// SIGPIPE too: output to a caller who is gone fails, and that failure ends the visit.
constexpr int hang_up_signals[] = {SIGHUP, SIGTERM, SIGINT, SIGPIPE};
constexpr int signal_count = sizeof hang_up_signals / sizeof hang_up_signals[0];

// The handler writes a byte here, so a wait sees a signal that came just before it began.
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t hung_up = 0;
struct sigaction previous[signal_count];
bool taken[signal_count] = {};

void on_hang_up(int) {
    const int saved_errno = errno;
    hung_up = 1;
    const char byte = 1;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

std::chrono::seconds idle_limit_from_environment() {
    const char* value = std::getenv("ORVANE_IDLE_SECONDS");
    if (!value || !*value) return std::chrono::seconds(300);
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    if (*end != '\0' || seconds < 0) return std::chrono::seconds(300);
    return std::chrono::seconds(std::min(seconds, longest_idle_seconds));
}

DoorKeys::DoorKeys(kit::Terminal& terminal, int in_fd, kit::Charset charset,
                   std::chrono::seconds idle)
    : terminal_(terminal), in_fd_(in_fd), decoder_(charset), idle_(idle) {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) fail("pipe");
    hung_up = 0;
    for (int i = 0; i < signal_count; ++i) {
        struct sigaction old {};
        sigaction(hang_up_signals[i], nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // under nohup a hang-up stays ignored
        struct sigaction action {};
        action.sa_handler = on_hang_up;
        sigemptyset(&action.sa_mask);
        sigaction(hang_up_signals[i], &action, &previous[i]);
        taken[i] = true;
    }
    // A frame the caller does not take holds the module up only until a hang-up.
    terminal_.set_wake_fd(wake_pipe[0]);
}

DoorKeys::~DoorKeys() {
    terminal_.set_wake_fd(-1);
    terminal_.set_output_deadline(std::chrono::steady_clock::time_point::max());
    if (hung_up) terminal_.stop_waiting();  // a signal after the last key wait
    for (int i = 0; i < signal_count; ++i) {
        if (taken[i]) sigaction(hang_up_signals[i], &previous[i], nullptr);
        taken[i] = false;
    }
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
}

void DoorKeys::gone() {
    terminal_.stop_waiting();
    throw kit::EndOfInput();
}

unsigned char DoorKeys::next_key() {
    using clock = std::chrono::steady_clock;
    if (hung_up) gone();
    // Any byte the caller sends restarts the wait, keys we swallow (F1, Page Down) too. The
    // limit also runs while the caller does not take the screen.
    auto deadline = clock::now() + idle_;
    const auto output_deadline = [&] {
        return idle_.count() > 0 ? deadline : clock::time_point::max();
    };
    terminal_.set_output_deadline(output_deadline());
    terminal_.present();
    while (keys_.empty()) {
        if (input_ended_ || hung_up) gone();
        int wait_ms = -1;
        if (decoder_.pending()) {
            wait_ms = escape_wait_ms;
        } else if (idle_.count() > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) gone();  // idle too long: as a hang-up
            wait_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        }
        pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, wait_ms);
        if (ready < 0) {
            if (errno != EINTR) fail("keyboard");
            terminal_.set_output_deadline(output_deadline());
            terminal_.present();  // a resize or a return from Ctrl-Z wants a redraw
            continue;
        }
        if (fds[1].revents) gone();
        if (ready == 0) {
            if (decoder_.pending()) decoder_.timeout(keys_);
            continue;
        }
        char buffer[256];
        const ssize_t n = read(in_fd_, buffer, sizeof buffer);
        if (n > 0) {
            deadline = clock::now() + idle_;
            decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)), keys_);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The end of input, or a line that failed (EIO after a hang-up): the caller is gone.
            decoder_.timeout(keys_);  // a lone ESC at the very end is still a key
            input_ended_ = true;
        }
    }
    terminal_.set_output_deadline(output_deadline());  // for progress drawn before the next wait
    const unsigned char key = static_cast<unsigned char>(keys_.front());
    keys_.erase(0, 1);
    return key;
}

}  // namespace morvakia
