// Terminal: termios, signals, poll and read, and one write per frame.
#include "kit/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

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

// What the signal handlers need, set while a Terminal is active.
int signal_in_fd = -1;
int signal_out_fd = -1;
termios signal_saved{};
termios signal_raw{};
volatile sig_atomic_t signal_raw_on = 0;
volatile sig_atomic_t signal_drawn = 0;
volatile sig_atomic_t redraw_wanted = 0;

// Every signal whose default action ends the process: the keyboard must not stay raw after
// any of them (Ctrl-\ on a noisy line, a timer, a file limit, a crash).
constexpr int fatal_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                 SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT};
constexpr int fatal_count = sizeof fatal_signals / sizeof fatal_signals[0];
struct sigaction previous_fatal[fatal_count];
struct sigaction previous_tstp;
struct sigaction previous_winch;
bool installed[fatal_count] = {};
bool tstp_installed = false;

void put_back_terminal() {
    if (signal_drawn) {
        ssize_t ignored = write(signal_out_fd, farewell.data(), farewell.size());
        (void)ignored;
    }
    if (signal_raw_on) tcsetattr(signal_in_fd, TCSANOW, &signal_saved);
}

// Async-signal-safe only: tcsetattr, write, sigaction, raise. The signal's previous action
// is put back and the signal raised again, so the process dies of it as before (a crash
// signal comes back when the faulting instruction runs again).
void on_fatal_signal(int sig) {
    int saved_errno = errno;
    put_back_terminal();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int i = 0; i < fatal_count; ++i)
        if (fatal_signals[i] == sig && installed[i]) fallback = previous_fatal[i];
    sigaction(sig, &fallback, nullptr);
    raise(sig);  // delivered with that action once this handler returns
    errno = saved_errno;
}

// Ctrl-Z: settings back for the shell while stopped, raw again and a full redraw after.
void on_stop_signal(int) {
    int saved_errno = errno;
    put_back_terminal();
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
    if (signal_raw_on) tcsetattr(signal_in_fd, TCSANOW, &signal_raw);
    redraw_wanted = 1;
    errno = saved_errno;
}

void on_resize(int) {
    redraw_wanted = 1;
}

void install(int sig, void (*handler)(int), struct sigaction* previous, bool* done) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // e.g. SIGHUP under nohup stays ignored
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait is interrupted and sees the redraw flag
    sigaction(sig, &action, previous);
    *done = true;
}

void install_handlers() {
    for (int i = 0; i < fatal_count; ++i)
        install(fatal_signals[i], on_fatal_signal, &previous_fatal[i], &installed[i]);
    install(SIGTSTP, on_stop_signal, &previous_tstp, &tstp_installed);
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &previous_winch);
}

void remove_handlers() {
    for (int i = 0; i < fatal_count; ++i) {
        if (installed[i]) sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
        installed[i] = false;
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
    signal_in_fd = in_fd;
    signal_out_fd = out_fd;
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
    remove_handlers();
    if (drawn_) {
        // A caller on a connection that is gone must not make the farewell end the program
        // by SIGPIPE: the write just fails.
        struct sigaction ignore {
        }, previous_pipe{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_pipe);
        try {
            write_all(std::string(farewell));
        } catch (const std::exception&) {
            // The terminal is gone; there is no one left to tidy up for.
        }
        sigaction(SIGPIPE, &previous_pipe, nullptr);
    }
    signal_drawn = 0;
    if (raw_) tcsetattr(in_fd_, TCSADRAIN, &saved_);
    signal_raw_on = 0;
    raw_ = false;
}

void Terminal::write_all(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{out_fd_, POLLOUT, 0};
            poll(&out, 1, 100);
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
        write_all(bytes);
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
