// Terminal: termios, signals, poll and read, and one write per frame. The signal handlers
// reach the waits through a pipe (a byte written in the handler), so a wait that begins just
// after a signal still sees it.
#include "kit/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "files/debug_log.h"
#include "kit/key_log.h"

namespace kit {

namespace {

constexpr long longest_escape_wait_ms = 10'000;
constexpr std::chrono::milliseconds usual_escape_wait{1000};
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
volatile sig_atomic_t resized = 0;  // the size changed since a wait last looked
volatile sig_atomic_t hung_up = 0;  // a hang-up signal came, with HangUp::ends_the_input
int wake_pipe[2] = {-1, -1};        // written by the handlers, read by the waits

// Tells the waits that a signal came. The pipe does not block: when it is full, a byte is
// already waiting.
void wake_the_waits() {
    const char byte = 1;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
}

// Reads what the handlers wrote; what they asked for is in the flags.
void take_wakes() {
    char bytes[64];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// The signals of a caller who is gone. SIGPIPE too: output to a caller whose connection is
// gone fails, and that failure ends the visit.
bool is_hang_up(int sig) {
    return sig == SIGHUP || sig == SIGTERM || sig == SIGINT || sig == SIGPIPE;
}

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
struct sigaction previous_action[NSIG];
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
    if (sig > 0 && sig < NSIG && installed[sig]) fallback = previous_action[sig];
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
    wake_the_waits();
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    redraw_wanted = 1;
    resized = 1;
    wake_the_waits();
    errno = saved_errno;
}

// The caller is gone: the waits end and the visit ends as on the end of input.
void on_hang_up(int) {
    const int saved_errno = errno;
    hung_up = 1;
    wake_the_waits();
    errno = saved_errno;
}

// False when the signal is ignored (e.g. SIGHUP under nohup stays ignored) or is one the C
// library keeps for itself.
bool install(int sig, void (*handler)(int), struct sigaction* previous, const sigset_t& mask) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = 0;
    return sigaction(sig, &action, previous) == 0;
}

void install_handlers(HangUp hang_up) {
    sigset_t all, none;
    sigfillset(&all);  // one fatal signal is handled whole before any other
    sigemptyset(&none);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!ends_the_process(sig)) continue;
        if (hang_up == HangUp::ends_the_input && is_hang_up(sig))
            installed[sig] = install(sig, on_hang_up, &previous_action[sig], none);
        else
            installed[sig] = install(sig, on_fatal_signal, &previous_action[sig], all);
    }
    tstp_installed = install(SIGTSTP, on_stop_signal, &previous_tstp, none);
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &previous_winch);
}

void remove_handlers() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (installed[sig]) sigaction(sig, &previous_action[sig], nullptr);
        installed[sig] = false;
    }
    if (tstp_installed) sigaction(SIGTSTP, &previous_tstp, nullptr);
    tstp_installed = false;
    sigaction(SIGWINCH, &previous_winch, nullptr);
}

// While it lives, a write to a reader that is gone fails instead of ending the program by
// SIGPIPE.
class PipeSignalIgnored {
  public:
    PipeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~PipeSignalIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

  private:
    struct sigaction previous_ {};
};

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + strerror(errno));
}

}  // namespace

std::chrono::milliseconds escape_wait_from_environment() {
    const char* value = std::getenv("ORVANE_ESCAPE_MS");
    if (!value || !*value || std::strlen(value) > 5) return usual_escape_wait;
    long ms = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return usual_escape_wait;
        ms = ms * 10 + (*c - '0');
    }
    if (ms > longest_escape_wait_ms) return usual_escape_wait;
    return std::chrono::milliseconds(ms);
}

Terminal::Terminal(int in_fd, int out_fd, Charset charset, const Screen& model,
                   TerminalSettings settings)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      charset_(charset),
      model_(model),
      settings_(settings),
      decoder_(charset) {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) fail("pipe");
    hung_up = 0;
    redraw_wanted = 0;
    resized = 0;
    out_flags_ = fcntl(out_fd, F_GETFL);
    signal_in_fd = in_fd;
    signal_out_fd = out_fd;
    signal_out_flags = out_flags_;
    const bool terminal = isatty(in_fd) && tcgetattr(in_fd, &saved_) == 0;
    termios raw = saved_;
    if (terminal) {
        raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
        if (settings.control_keys == ControlKeys::keys) raw.c_lflag &= ~ISIG;
        // IXON off: Ctrl-S and Ctrl-Q are keys, not a freeze of all output.
        raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        signal_saved = saved_;
        signal_raw = raw;
    }
    // The handlers first, so that from the moment the keyboard is raw a signal puts it back.
    install_handlers(settings.hang_up);
    if (terminal) {
        signal_raw_on = 1;  // before the change: a signal in the middle of it puts it back
        if (tcsetattr(in_fd, TCSANOW, &raw) == 0)
            raw_ = true;
        else
            signal_raw_on = 0;
    }
}

Terminal::~Terminal() {
    restore();
}

void Terminal::restore() {
    if (restored_) return;
    restored_ = true;
    if (hung_up) waits_stopped_ = true;  // a hang-up after the last key wait
    if (drawn_) {
        // A caller on a connection that is gone must not make the farewell end the program.
        const PipeSignalIgnored pipe_signal_ignored;
        try {
            write_all(farewell, std::chrono::steady_clock::now() + farewell_wait);
        } catch (const std::exception&) {
            // The terminal is gone or not reading; there is no one left to tidy up for.
        }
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
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
}

void Terminal::stop_waiting() {
    waits_stopped_ = true;
}

bool Terminal::wait_for_room(std::chrono::steady_clock::time_point deadline) {
    using clock = std::chrono::steady_clock;
    for (;;) {
        if (waits_stopped_ || hung_up) return false;
        int wait_ms = -1;
        if (deadline != clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) return false;
            wait_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        }
        pollfd fds[2] = {{out_fd_, POLLOUT, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, wait_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("terminal");
        }
        if (fds[1].revents) {
            // A hang-up ends the wait; a resize or a return from Ctrl-Z waits on, and the
            // redraw follows this frame.
            take_wakes();
            continue;
        }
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
    if (!bytes.empty() && files::debug_log::enabled())
        files::debug_log::event("draw", std::to_string(bytes.size()));
    drawn_ = true;
    signal_drawn = 1;
    try {
        write_all(bytes, idle_deadline_);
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
    const ssize_t n = read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
        if (settings_.idle_limit.count() > 0)
            idle_deadline_ = std::chrono::steady_clock::now() + settings_.idle_limit;
        const size_t had = keys_.size();
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)), keys_);
        log_keys(std::string_view(keys_).substr(had));
        if (decoder_.pending())
            escape_deadline_ = std::chrono::steady_clock::now() + settings_.escape_wait;
        return true;
    }
    if (n == 0) return false;
    if (errno == EINTR || errno == EAGAIN) return true;
    if (errno == EIO) return false;  // the terminal hung up
    // A caller's line that fails in any way (a connection reset): the caller is gone.
    if (settings_.hang_up == HangUp::ends_the_input) return false;
    fail("keyboard");
}

void Terminal::gone() {
    waits_stopped_ = true;
    caller_gone_ = true;
    throw EndOfInput();
}

bool Terminal::caller_gone(std::chrono::steady_clock::duration waited) {
    const auto idle = settings_.idle_limit;
    if (!caller_gone_ && !hung_up && !(idle.count() > 0 && waited >= idle)) return false;
    waits_stopped_ = true;
    caller_gone_ = true;
    return true;
}

unsigned char Terminal::next_key() {
    return *wait_for_key(false);
}

std::optional<unsigned char> Terminal::next_key_or_resize() {
    return wait_for_key(true);
}

std::optional<TerminalSize> Terminal::size() const {
    winsize ws{};
    for (int fd : {out_fd_, in_fd_})
        if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            return TerminalSize{ws.ws_row, ws.ws_col};
    return std::nullopt;
}

std::optional<unsigned char> Terminal::wait_for_key(bool resize_ends_it) {
    using clock = std::chrono::steady_clock;
    if (hung_up || caller_gone_) gone();
    // The limit also runs while the caller does not take the screen: present() waits for
    // room only until it passes.
    const auto idle = settings_.idle_limit;
    if (idle.count() > 0) idle_deadline_ = clock::now() + idle;
    present();
    while (keys_.empty()) {
        if (input_ended_) {
            if (settings_.hang_up == HangUp::ends_the_input) gone();
            throw EndOfInput();
        }
        take_wakes();
        if (hung_up) gone();
        if (resize_ends_it && resized) {
            resized = 0;
            return std::nullopt;
        }
        if (redraw_wanted) present();
        int wait_ms = -1;
        if (decoder_.pending()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(escape_deadline_ - clock::now());
            wait_ms = static_cast<int>(std::max<long long>(left.count(), 0));
        } else if (idle.count() > 0) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(idle_deadline_ - clock::now());
            if (left.count() <= 0) gone();  // idle too long: as a hang-up
            wait_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        }
        pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, wait_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("keyboard");
        }
        if (fds[1].revents) continue;  // a signal: what it asks for is done above
        if (fds[0].revents) {
            if (!read_more()) {
                const size_t had = keys_.size();
                decoder_.timeout(keys_);  // a lone ESC at the very end is still a key
                log_keys(std::string_view(keys_).substr(had));
                input_ended_ = true;
            }
        } else if (ready == 0 && decoder_.pending()) {
            const size_t had = keys_.size();
            decoder_.timeout(keys_);
            log_keys(std::string_view(keys_).substr(had));
        }
    }
    const unsigned char key = static_cast<unsigned char>(keys_.front());
    keys_.erase(0, 1);
    return key;
}

void write_at_once(int fd, std::string_view text) {
    const PipeSignalIgnored pipe_signal_ignored;
    const int flags = fcntl(fd, F_GETFL);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write_now(fd, flags, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // no room, or no reader: dropped
    }
}

}  // namespace kit
