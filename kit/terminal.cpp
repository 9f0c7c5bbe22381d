// Terminal: termios, signals, poll and read, and one write per frame.
#include "kit/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace kit {

namespace {

// How long a lone ESC waits for the rest of a cursor key.
constexpr int escape_wait_ms = 100;
constexpr auto present_interval = std::chrono::milliseconds(100);
// Colours reset, cursor shown and put on the last row for the shell's prompt. No line feed:
// it would scroll the last screen (the contact screen) up by a row.
constexpr std::string_view farewell = "\x1b[0m\x1b[?25h\x1b[25H";
// How long the farewell of an ordinary end waits for a terminal that is slow to take it.
constexpr auto farewell_wait = std::chrono::seconds(1);

// What the signal handlers need, set while a Terminal is active.
int signal_in_fd = -1;
int signal_out_fd = -1;
int signal_out_flags = -1;  // the output's file status flags as found
termios signal_saved{};
termios signal_raw{};
volatile sig_atomic_t signal_raw_on = 0;
volatile sig_atomic_t signal_drawn = 0;
volatile sig_atomic_t redraw_wanted = 0;

// Every signal ends the process by default but these: they stop it (SIGTSTP has a handler
// of its own), continue it, are ignored, or cannot be caught. The keyboard must not stay raw
// after any of the others (Ctrl-\ on a noisy line, a timer, a file limit, a crash, a realtime
// signal from a supervisor).
bool ends_the_process(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGCHLD:
        case SIGCONT:
        case SIGURG:
        case SIGWINCH:
            return false;
        default:
            return true;
    }
}
struct sigaction previous_fatal[NSIG];
struct sigaction previous_tstp;
struct sigaction previous_winch;
bool installed[NSIG] = {};
bool tstp_installed = false;

// One write that cannot block. O_NONBLOCK is set on the descriptor for this call only: its
// open file may be shared with the door game or the shell, which must find it as it was.
// `flags` are the descriptor's flags now (-1: unknown, written as it is).
ssize_t write_now(int fd, int flags, const char* data, size_t n) {
    const bool toggle = flags >= 0 && !(flags & O_NONBLOCK);
    if (toggle) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = write(fd, data, n);
    const int error = errno;
    if (toggle) fcntl(fd, F_SETFL, flags);
    errno = error;
    return written;
}

// The farewell goes out only as far as the terminal takes it at once: a caller who has
// stopped reading must not hold up the end. The settings go back without waiting for the
// output to drain. Returns the output's flags as the handler found them.
int put_back_terminal() {
    const int flags = signal_out_fd >= 0 ? fcntl(signal_out_fd, F_GETFL) : -1;
    if (signal_drawn) {
        ssize_t ignored = write_now(signal_out_fd, flags, farewell.data(), farewell.size());
        (void)ignored;
    }
    if (signal_raw_on) tcsetattr(signal_in_fd, TCSANOW, &signal_saved);
    return flags;
}

// Async-signal-safe only: tcsetattr, fcntl, write, sigaction, raise. The signal's previous
// action is put back and the signal raised again, so the process dies of it as before (a crash
// signal comes back when the faulting instruction runs again). The output's flags go back to
// what the program found, even when the signal came in the middle of a write.
void on_fatal_signal(int sig) {
    int saved_errno = errno;
    put_back_terminal();
    if (signal_out_flags >= 0) fcntl(signal_out_fd, F_SETFL, signal_out_flags);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    if (sig > 0 && sig < NSIG && installed[sig]) fallback = previous_fatal[sig];
    sigaction(sig, &fallback, nullptr);
    raise(sig);  // delivered with that action once this handler returns
    errno = saved_errno;
}

// Ctrl-Z: settings back for the shell while stopped, raw again and a full redraw after.
void on_stop_signal(int) {
    int saved_errno = errno;
    const int flags = put_back_terminal();
    if (signal_out_flags >= 0) fcntl(signal_out_fd, F_SETFL, signal_out_flags);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);
    // Continued.
    sigprocmask(SIG_BLOCK, &unblock, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (flags >= 0) fcntl(signal_out_fd, F_SETFL, flags);  // as the interrupted write had it
    if (signal_raw_on) tcsetattr(signal_in_fd, TCSANOW, &signal_raw);
    redraw_wanted = 1;
    errno = saved_errno;
}

void on_resize(int) {
    redraw_wanted = 1;
}

// False when the signal is ignored (e.g. SIGHUP under nohup stays ignored) or is one the C
// library keeps for itself.
bool install(int sig, void (*handler)(int), struct sigaction* previous, const sigset_t& mask) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = 0;  // no SA_RESTART: a wait is interrupted and sees the redraw flag
    return sigaction(sig, &action, previous) == 0;
}

void install_handlers() {
    sigset_t all, none;
    sigfillset(&all);  // one fatal signal is handled whole before any other
    sigemptyset(&none);
    for (int sig = 1; sig < NSIG; ++sig)
        if (ends_the_process(sig))
            installed[sig] = install(sig, on_fatal_signal, &previous_fatal[sig], all);
    tstp_installed = install(SIGTSTP, on_stop_signal, &previous_tstp, none);
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &previous_winch);
}

void remove_handlers() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (installed[sig]) sigaction(sig, &previous_fatal[sig], nullptr);
        installed[sig] = false;
    }
    if (tstp_installed) sigaction(SIGTSTP, &previous_tstp, nullptr);
    tstp_installed = false;
    sigaction(SIGWINCH, &previous_winch, nullptr);
}

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + strerror(errno));
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd, Charset charset, const Screen& model,
                   ControlKeys control_keys)
    : in_fd_(in_fd), out_fd_(out_fd), charset_(charset), model_(model), decoder_(charset) {
    out_flags_ = fcntl(out_fd, F_GETFL);
    signal_in_fd = in_fd;
    signal_out_fd = out_fd;
    signal_out_flags = out_flags_;
    if (isatty(in_fd) && tcgetattr(in_fd, &saved_) == 0) {
        termios raw = saved_;
        raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
        if (control_keys == ControlKeys::keys) raw.c_lflag &= ~ISIG;
        // IXON off: Ctrl-S and Ctrl-Q are keys, not a freeze of all output.
        raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        signal_saved = saved_;
        signal_raw = raw;
        if (tcsetattr(in_fd, TCSANOW, &raw) == 0) {
            raw_ = true;
            signal_raw_on = 1;
        }
    }
    install_handlers();
}

Terminal::~Terminal() {
    restore();
}

void Terminal::restore() {
    if (restored_) return;
    restored_ = true;
    if (drawn_) {
        // A caller on a connection that is gone must not make the farewell end the program
        // by SIGPIPE: the write just fails.
        struct sigaction ignore {
        }, previous_pipe{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_pipe);
        try {
            write_all(farewell, std::chrono::steady_clock::now() + farewell_wait);
        } catch (const std::exception&) {
            // The terminal is gone or not reading; there is no one left to tidy up for.
        }
        sigaction(SIGPIPE, &previous_pipe, nullptr);
    }
    signal_drawn = 0;
    // Without waiting for the output to drain: a stalled line must not hold up the end.
    if (raw_)
        while (tcsetattr(in_fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
        }
    signal_raw_on = 0;
    raw_ = false;
    // Only now: a signal during the farewell still finds the settings put back.
    remove_handlers();
}

void Terminal::set_wake_fd(int fd) {
    wake_fd_ = fd;
}

void Terminal::set_output_deadline(std::chrono::steady_clock::time_point deadline) {
    output_deadline_ = deadline;
}

void Terminal::stop_waiting() {
    waits_stopped_ = true;
}

bool Terminal::wait_for_room(std::chrono::steady_clock::time_point deadline) {
    using clock = std::chrono::steady_clock;
    for (;;) {
        if (waits_stopped_) return false;
        int wait_ms = -1;
        if (deadline != clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) return false;
            wait_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        }
        pollfd fds[2] = {{out_fd_, POLLOUT, 0}, {wake_fd_, POLLIN, 0}};
        const int ready = poll(fds, wake_fd_ >= 0 ? 2 : 1, wait_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;  // a resize, a return from Ctrl-Z: wait on
            fail("terminal");
        }
        if (wake_fd_ >= 0 && fds[1].revents) return false;
        if (fds[0].revents) return true;  // room, or a failure the write will report
    }
}

void Terminal::write_all(std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write_now(out_fd_, out_flags_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // No room: the caller is not reading. Wait for room, unless the caller is gone.
            if (!wait_for_room(deadline)) {
                waits_stopped_ = true;
                throw EndOfInput();
            }
        } else if (n < 0 && (errno == EIO || errno == EPIPE || errno == ECONNRESET)) {
            throw EndOfInput();  // the terminal (or the caller's connection) went away
        } else {
            fail("terminal");
        }
    }
}

void Terminal::present() {
    if (restored_) return;
    if (redraw_wanted) {
        redraw_wanted = 0;
        shown_.known = false;
    }
    Shown next = shown_;
    std::string bytes = kit::present(next, model_, charset_);
    drawn_ = true;
    signal_drawn = 1;
    try {
        write_all(bytes, output_deadline_);
    } catch (...) {
        shown_.known = false;  // part of it may have been shown
        throw;
    }
    shown_ = next;
    last_present_ = std::chrono::steady_clock::now();
}

void Terminal::present_if_due() {
    if (std::chrono::steady_clock::now() - last_present_ >= present_interval) present();
}

bool Terminal::read_more() {
    char buffer[256];
    for (;;) {
        ssize_t n = read(in_fd_, buffer, sizeof buffer);
        if (n > 0) {
            decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)), keys_);
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR || errno == EAGAIN) return true;
        if (errno == EIO) return false;  // the terminal hung up
        fail("keyboard");
    }
}

unsigned char Terminal::next_key() {
    present();
    while (keys_.empty()) {
        if (input_ended_) throw EndOfInput();
        if (redraw_wanted) present();
        pollfd in{in_fd_, POLLIN, 0};
        int ready = poll(&in, 1, decoder_.pending() ? escape_wait_ms : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("keyboard");
        }
        if (ready == 0) {
            decoder_.timeout(keys_);
        } else if (!read_more()) {
            decoder_.timeout(keys_);  // a lone ESC at the very end is still a key
            input_ended_ = true;
        }
    }
    unsigned char key = static_cast<unsigned char>(keys_.front());
    keys_.erase(0, 1);
    return key;
}

}  // namespace kit
