// Pseudo-terminal harness: posix_openpt, a child in its own session with the slave as
// its controlling terminal, and non-blocking reads of the master with timeouts.
#include "util/pty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace testutil {

namespace {

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + strerror(errno));
}

// Our environment without the names that `extra` sets, followed by `extra`. Whole names are
// compared: with "PWD=/tmp" in `extra` our own PWD entry goes, but OLDPWD stays.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extra) replaced |= x.substr(0, x.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

PtyProcess::PtyProcess(const PtyOptions& options) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) fail("grantpt");
    std::string slave_name = ptsname(master_);
    // While this handle is open, the master does not report a hangup when the program exits, so
    // drain() can go on reading late output.
    slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) fail(slave_name);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Set before the fork, so the program finds 25 rows and 80 columns from its first look.
    ioctl(master_, TIOCSWINSZ, &size);
    tcgetattr(slave_, &before_);

    int input[2] = {-1, -1};
    if (options.stdin_closed_pipe && pipe(input) != 0) fail("pipe");
    int errors[2] = {-1, -1};
    if (options.stderr_pipe && pipe(errors) != 0) fail("pipe");

    // A directory to start in is told as a shell's cd tells it, unless the test says otherwise.
    std::vector<std::string> extra = options.env;
    bool pwd_given = false;
    for (const std::string& e : extra) pwd_given |= e.rfind("PWD=", 0) == 0;
    if (!options.cwd.empty() && !pwd_given) extra.push_back("PWD=" + options.cwd.string());
    std::vector<std::string> env = merged_environment(extra);
    // These arrays point into the strings of `env` and `args`, which must not change or go away
    // before execve(). All of it is built before the fork, leaving the child little to do.
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string cwd = options.cwd.string();

    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // A new session has no controlling terminal yet, which is what lets TIOCSCTTY below give
        // it this one.
        setsid();
        // Where ptrace is limited to a process's ancestors (Yama), a test's strace may still
        // attach to count the program's calls.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        int tty = open(slave_name.c_str(), O_RDWR);
        if (tty < 0) _exit(126);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(options.stdin_closed_pipe ? input[0] : tty, 0);
        dup2(tty, 1);
        dup2(options.stderr_pipe ? errors[1] : tty, 2);
        // Drops the inherited master too; a copy held by the program would keep the terminal from
        // hanging up at close_master(). The pipe ends go as well, so no writer of the stdin pipe
        // is left in the child. The dup2() calls must come first.
        for (int fd = 3; fd < 256; ++fd) close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // Every signal as a shell would start it, whatever the test runner ignores or blocks.
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Must follow the loop above, which would set it back to the default. An ignored signal
        // stays ignored across execve().
        if (options.ignore_sighup) ::signal(SIGHUP, SIG_IGN);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the last writer closed here, the program reads end of file at once.
    if (options.stdin_closed_pipe) {
        close(input[0]);
        close(input[1]);
    }
    if (options.stderr_pipe) {
        close(errors[1]);
        stderr_ = errors[0];
        fcntl(stderr_, F_SETFL, O_NONBLOCK);
    }
    // Lets drain() read until nothing is left without blocking, and write() notice a full queue.
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
    // A reaped pid may already belong to another process, so it is not signalled. SIGKILL cannot
    // be caught, so the wait after it ends.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (stderr_ >= 0) close(stderr_);
}

void PtyProcess::write(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The program may itself be blocked printing and so not reading its keys; taking its
            // output lets both sides move on. After stop_reading() this is only a pause.
            drain(10);
        } else {
            fail("write to pty");
        }
    }
}

size_t PtyProcess::fill_output() {
    // O_NONBLOCK belongs to the open terminal handle, and the child opened its own, so the
    // program's writes keep their mode. The old flags are put back at the end.
    const int flags = fcntl(slave_, F_GETFL);
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    size_t put = 0;
    for (;;) {
        const ssize_t n = ::write(slave_, block.data(), block.size());
        if (n > 0) {
            put += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN: the queue is full for now. The kernel moves what was written on to the
            // master's side a moment later and makes room again; full means no room comes.
            pollfd room{slave_, POLLOUT, 0};
            if (poll(&room, 1, 100) <= 0) break;
        }
    }
    fcntl(slave_, F_SETFL, flags);
    return put;
}

void PtyProcess::drain(int wait_ms) {
    if (master_ < 0 || !reading_) {
        // Sleeps for the time asked, so that callers looping on drain() do not spin when there is
        // nothing they may read.
        if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        return;
    }
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, wait_ms) <= 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        output_.append(buffer, static_cast<size_t>(n));
    }
}

const std::string& PtyProcess::read(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // Drains at least once, even with a timeout of zero.
    do {
        drain(10);
    } while (std::chrono::steady_clock::now() < end);
    return output_;
}

bool PtyProcess::read_until(std::string_view text, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // Searches everything printed since the start, so text that came before the call counts as
    // found at once.
    while (output_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= end) return false;
        drain(10);
    }
    return true;
}

termios PtyProcess::settings() const {
    termios t{};
    if (tcgetattr(slave_, &t) != 0) fail("tcgetattr");
    return t;
}

void PtyProcess::resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // The kernel sends SIGWINCH only when the size differs from the one in force.
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void PtyProcess::close_master() {
    if (master_ >= 0) close(master_);
    // Marks it closed for drain(), wait() and the destructor, which would otherwise use a
    // descriptor number that may have been given out again.
    master_ = -1;
}

void PtyProcess::signal(int sig) {
    // This member hides the library's signal() inside the class, hence the "::signal" in the
    // constructor.
    if (kill(pid_, sig) != 0) fail("kill");
}

int PtyProcess::unread_input() const {
    int queued = -1;
    // Asked of the slave, whose input queue holds what write() sent; -1 means the count could not
    // be had.
    return ioctl(slave_, TIOCINQ, &queued) == 0 ? queued : -1;
}

// Looks without blocking and drains between looks, so a program stuck on a full terminal can
// finish. A timeout of zero still looks once. After a status has been returned, a further call
// finds no child and gives nothing.
std::optional<int> PtyProcess::wait(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            // The last output can reach the master a moment after the exit.
            size_t before;
            // Goes on until a drain of up to 50 ms adds nothing: if one takes the output from 100
            // to 180 bytes, another follows, and an unchanged 180 ends it.
            do {
                before = output_.size();
                drain(50);
            } while (output_.size() != before);
            return status;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        if (master_ >= 0) {
            drain(5);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

std::string PtyProcess::stderr_text() {
    if (stderr_ >= 0) {
        char buffer[4096];
        ssize_t n;
        // Takes what is there now without waiting and adds it to earlier text, so each call
        // returns everything so far. Without stderr_pipe the text stays empty.
        while ((n = ::read(stderr_, buffer, sizeof buffer)) > 0)
            errors_.append(buffer, static_cast<size_t>(n));
    }
    return errors_;
}

bool same_settings(const termios& a, const termios& b) {
    // Compares the four flag words and the control characters; line speeds are left out.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testutil
