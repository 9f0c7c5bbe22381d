/*
 * Runs a program in a detached tmux session, types into it and reads back its screen, colours,
 * title and exit status. Each operation is a separate tmux client process started by run(), which
 * finds the session's private server by the socket name chosen in the constructor. Screens come
 * back as text with escape sequences, which parse_capture() turns into a grid of cells in console
 * colours. The program draws on its own time, so the wait functions poll the session until a
 * condition holds or time runs out. An exit status can be had after the pane is dead, from a file
 * in scratch_.
 */
#include "util/tmux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testutil {
namespace {

using namespace std::chrono_literals;

// parse_capture() keeps at most this many rows, and pane_cols cells in each, whatever size the
// session was given.
constexpr int pane_rows = 25;
constexpr std::chrono::seconds command_deadline = 20s;
constexpr int pane_cols = 80;

// What run() hands back. When the command could not be started, err holds the reason instead of
// the command's own stderr.
struct Result {
    int status = -1;  // exit status, or -1 when the command could not run or was killed
    std::string out;
    std::string err;
};

// Our environment for tmux itself: no TMUX of an outer session, a UTF-8 locale.
std::vector<std::string> client_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The names are matched with their "=", so a variable such as TMUX_TMPDIR passes through.
        // The old LC_ALL has to go because the environment would otherwise hold two entries of
        // that name.
        if (v.starts_with("TMUX=") || v.starts_with("TMUX_PANE=") || v.starts_with("LC_ALL="))
            continue;
        env.push_back(v);
    }
    env.push_back("LC_ALL=C.UTF-8");
    return env;
}

// Runs argv (searched on PATH) and collects its stdout and stderr.
Result run(const std::vector<std::string>& argv) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        throw std::runtime_error("pipe failed");
    }
    // The child performs these actions in the order they are added. Its stdin becomes /dev/null,
    // so a tmux command cannot take input meant for the test run.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // `env` and `args` hold bare pointers into these strings and into argv, so the strings must
    // live until the spawn call has returned.
    std::vector<std::string> env_strings = client_environment();
    std::vector<char*> env;
    for (auto& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawnp returns the error number itself, hence strerror(rc). The caller then sees
    // status -1 and the reason in err, not an exception.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write ends; while it held them, the reads below could never meet end
    // of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    Result result;
    if (rc != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = argv[0] + ": " + std::strerror(rc);
        return result;
    }

    // Read until tmux has exited, not until end of file: the server that a first command
    // starts keeps a copy of the pipes open.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // Without O_NONBLOCK the read loop in drain() would block on an empty pipe that the tmux
    // server still holds open, and neither the exit nor the deadline would be noticed.
    for (auto& f : fds) fcntl(f.fd, F_SETFL, fcntl(f.fd, F_GETFL) | O_NONBLOCK);
    auto drain = [&] {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0) continue;
            char buf[4096];
            ssize_t n;
            while ((n = read(fds[i].fd, buf, sizeof buf)) > 0)
                sinks[i]->append(buf, static_cast<size_t>(n));
            // Zero is end of file. The -1 makes poll() ignore the entry and keeps later rounds and
            // the final cleanup from using the closed descriptor. A negative result, such as an
            // empty pipe, leaves it open for the next round.
            if (n == 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    };
    // A tmux command answers at once; one that hangs (a wedged server) is killed at the
    // deadline, which leaves room for a loaded machine of two cores.
    const auto deadline = std::chrono::steady_clock::now() + command_deadline;
    int wstatus = 0;
    bool timed_out = false;
    for (;;) {
        // Waits at most 10 ms, so the exit and the deadline are checked even when nothing arrives.
        // With both pipes closed it acts as a plain sleep and the loop does not spin.
        poll(fds, 2, 10);
        drain();
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            timed_out = true;
            break;
        }
    }
    // The command may have written more between the last drain and its exit; that output is still
    // in the pipes.
    drain();
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    // Thrown after the child is reaped and the pipes are closed, so a timeout leaves neither
    // behind.
    if (timed_out)
        throw std::runtime_error(argv[0] + " did not finish within " +
                                 std::to_string(command_deadline.count()) + " s: " + result.err);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    return result;
}

// Decodes one UTF-8 sequence starting at s[i]; returns its length (1 for a stray byte).
size_t utf8_length(const std::string& s, size_t i) {
    // The first byte alone gives the length: 0xE2 shifted right by 4 is 14, so three bytes. A
    // continuation byte such as 0x94 matches no pattern and counts as 1, as does a sequence cut
    // off by the end of the string, so the caller moves forward and stays within it.
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) return 1;
    return n;
}

// Together with the process id this gives each session its own socket name, also when test
// processes run side by side.
std::atomic<unsigned> session_counter{0};

// ANSI numbers its colours red before blue; the console numbers blue before red.
int console_colour(int ansi) {
    // Swaps the red and blue bits and keeps the bright bit: 1 (red) becomes 4, and 12 (bright
    // blue) becomes order[4] | 8 = 9. Values outside 0 to 15, such as higher palette indexes, are
    // returned unchanged.
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (ansi < 0 || ansi > 15) return ansi;
    return order[ansi & 7] | (ansi & 8);
}

// The attributes in force at one point of the captured text. Colours are stored in ANSI numbering
// and converted when cell() is called.
struct SgrState {
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    int fg = -1;  // -1 the default colour
    int bg = -1;

    void apply(const std::vector<int>& params) {
        // A sequence without parameters, ESC[m, is a full reset like ESC[0m.
        if (params.empty()) {
            *this = SgrState{};
            return;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            int p = params[i];
            if (p == 0)
                *this = SgrState{};
            else if (p == 1)
                bold = true;
            else if (p == 5 || p == 6)
                blink = true;
            else if (p == 7)
                reverse = true;
            else if (p == 22)
                bold = false;
            else if (p == 25)
                blink = false;
            else if (p == 27)
                reverse = false;
            else if (p >= 30 && p <= 37)
                fg = p - 30;
            else if (p == 39)
                fg = -1;
            else if (p >= 40 && p <= 47)
                bg = p - 40;
            else if (p == 49)
                bg = -1;
            else if (p >= 90 && p <= 97)
                fg = p - 90 + 8;
            else if (p >= 100 && p <= 107)
                bg = p - 100 + 8;
            else if ((p == 38 || p == 48) && i + 1 < params.size()) {
                // Palette form: {38, 5, 12} sets fg to 12, and i moves past the two extra numbers
                // so that the 5 is not taken for blink. If no index is found, value stays -1 and
                // the colour is left as it was.
                int value = -1;
                if (params[i + 1] == 5 && i + 2 < params.size()) {
                    value = params[i + 2];
                    i += 2;
                } else if (params[i + 1] == 2) {
                    i += 4;  // true colour: no console colour to report
                }
                if (value >= 0) (p == 38 ? fg : bg) = value;
            }
        }
    }

    // The order matters: defaults become 7 on 0, reverse swaps them, and then bold brightens
    // whatever is now the foreground. Bold ANSI blue (4) gives 1, then 9, and with blink 25.
    // Reversed bold default text gives 8 on 7.
    PaneCell cell(std::string ch) const {
        int f = fg < 0 ? 7 : console_colour(fg);
        int b = bg < 0 ? 0 : console_colour(bg);
        if (reverse) std::swap(f, b);
        if (bold && f < 8) f += 8;
        if (blink) f += 16;
        return PaneCell{std::move(ch), f, b};
    }
};

}  // namespace

// Each cell contributes its whole character, so the result can be longer in bytes than `width`.
std::string PaneCapture::text(int row, int col, int width) const {
    std::string out;
    for (int c = col; c < col + width; ++c) out += cell(row, c).ch;
    return out;
}

PaneCapture parse_capture(const std::string& escaped) {
    PaneCapture pane;
    pane.cells.assign(pane_rows, std::vector<PaneCell>());
    // Declared outside the row loop because attributes carry over line ends: a colour set on one
    // line holds on the next until a sequence changes it.
    SgrState state;
    size_t i = 0;
    for (int r = 0; r < pane_rows && i <= escaped.size(); ++r) {
        auto& row = pane.cells[r];
        while (i < escaped.size() && escaped[i] != '\n') {
            if (escaped[i] == '\x1b') {
                if (i + 1 < escaped.size() && escaped[i + 1] == '[') {
                    size_t j = i + 2;
                    std::vector<int> params;
                    int value = 0;
                    bool have = false;
                    while (j < escaped.size() &&
                           (std::isdigit(static_cast<unsigned char>(escaped[j])) ||
                            escaped[j] == ';' || escaped[j] == ':')) {
                        if (escaped[j] == ';' || escaped[j] == ':') {
                            // A separator closes the number before it, and an empty field counts
                            // as 0. "1;38;5;12" gives {1, 38, 5, 12}, the last number being added
                            // after the loop; "1;" gives {1, 0}.
                            params.push_back(have ? value : 0);
                            value = 0;
                            have = false;
                        } else {
                            value = value * 10 + (escaped[j] - '0');
                            have = true;
                        }
                        ++j;
                    }
                    if (have || !params.empty()) params.push_back(have ? value : 0);
                    // Sequences with another final letter are stepped over without effect.
                    if (j < escaped.size() && escaped[j] == 'm') state.apply(params);
                    i = j + 1;
                } else {
                    i += 2;  // some other escape: skip it
                }
                continue;
            }
            size_t n = utf8_length(escaped, i);
            // Characters past the last column are consumed but not stored, so the scan still
            // reaches the line end.
            if (row.size() < static_cast<size_t>(pane_cols))
                row.push_back(state.cell(escaped.substr(i, n)));
            i += n;
        }
        ++i;  // the line end
        while (row.size() < static_cast<size_t>(pane_cols)) row.push_back(PaneCell{});
    }
    return pane;
}

bool tmux_available() {
    return run({"tmux", "-V"}).status == 0;
}

// Entries have the NAME=value form because TmuxSession passes them to `env` in front of the
// program.
std::vector<std::string> utf8_terminal_env() {
    return {"ORVANE_CHARSET=utf8", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
}

// Everything goes into one tmux call, with the options ahead of new-session, so that
// remain-on-exit already holds when a program ends at once. Turning the status line off leaves its
// row to the pane. In the shell command "$0" is the path of the status file and "$@" is `env` with
// its arguments, which keeps spaces and quotes in them intact.
TmuxSession::TmuxSession(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const std::vector<std::string>& env, PaneSize size) {
    // With no program, `env` would print its environment and exit with 0, which would look like a
    // successful run.
    if (argv.empty()) throw std::runtime_error("TmuxSession: no program to run");
    if (!tmux_available())
        throw std::runtime_error("tmux cannot be run: install tmux for the end-to-end tests");
    socket_ = "orvane-test-" + std::to_string(getpid()) + "-" +
              std::to_string(session_counter.fetch_add(1));

    // tmux can mark a pane dead before it has collected the exit status, and then may
    // never report it; so a shell around the program writes the status to a file.
    std::vector<std::string> cmd = {"start-server",
                                    ";",
                                    "set-option",
                                    "-g",
                                    "remain-on-exit",
                                    "on",
                                    ";",
                                    "set-option",
                                    "-gq",
                                    "remain-on-exit-format",
                                    "",
                                    ";",
                                    "set-option",
                                    "-g",
                                    "status",
                                    "off",
                                    ";",
                                    "new-session",
                                    "-d",
                                    "-s",
                                    "main",
                                    "-x",
                                    std::to_string(size.columns),
                                    "-y",
                                    std::to_string(size.rows),
                                    "-c",
                                    dir.string(),
                                    "--",
                                    "sh",
                                    "-c",
                                    "\"$@\"; echo $? > \"$0\"",
                                    (scratch_ / "status").string(),
                                    "env"};
    for (const auto& e : env) cmd.push_back(e);
    for (const auto& a : argv) cmd.push_back(a);
    tmux(cmd);
}

// The result is not checked, since the server may already be gone. run() throws on a timeout, and
// an exception that left a destructor would end the test process.
TmuxSession::~TmuxSession() {
    try {
        tmux({"kill-server"}, false);
    } catch (const std::exception&) {
        // The server did not answer even the kill in time: nothing more to do from here.
    }
}

// -L picks this session's own server and -f /dev/null keeps the user's tmux configuration out.
// `args` must not be empty, as the error message names its first element.
std::string TmuxSession::tmux(std::vector<std::string> args, bool check) {
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    Result r = run(argv);
    if (check && r.status != 0)
        throw std::runtime_error("tmux " + args.front() + " failed: " + r.err);
    return r.out;
}

// -l sends the text literally, so "Enter" is typed as five letters, and -- lets it begin with a
// dash. send_key() leaves -l out so that tmux looks the name up as a key.
void TmuxSession::send_text(const std::string& text) {
    tmux({"send-keys", "-t", "main", "-l", "--", text});
}

void TmuxSession::send_key(const std::string& name) {
    tmux({"send-keys", "-t", "main", name});
}

void TmuxSession::resize(PaneSize size) {
    tmux({"resize-window", "-t", "main", "-x", std::to_string(size.columns), "-y",
          std::to_string(size.rows)});
}

// Plain text without -N, so tmux drops trailing spaces; a search for text that ends in blanks at
// the end of a row does not match.
std::string TmuxSession::screen_text() {
    return tmux({"capture-pane", "-p", "-t", "main"});
}

std::string TmuxSession::pane_title() {
    std::string title = tmux({"display-message", "-p", "-t", "main", "#{pane_title}"});
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

// -e adds the colour sequences and -N keeps trailing spaces, whose background colour would
// otherwise be lost.
PaneCapture TmuxSession::capture() {
    return parse_capture(tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}));
}

// The screen is checked before the clock, so even a zero timeout gets one look. Each look starts a
// tmux process, so the wait can run past `timeout`, and a tmux failure is thrown, not returned as
// false.
bool TmuxSession::wait_until(const std::function<bool(const PaneCapture&)>& ready,
                             std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready(capture())) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Rows are separated by line ends, so `text` has to lie within one row to be found.
bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (screen_text().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The question can be answered after the exit because remain-on-exit keeps the dead pane. The
// pane's process is the shell, which writes the status file before it ends.
bool TmuxSession::ended() {
    return tmux({"display-message", "-p", "-t", "main", "#{pane_dead}"}) == "1\n";
}

bool TmuxSession::wait_for_end(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ended()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Empty while the program runs or when the status file holds nothing. For a program killed by a
// signal the shell records 128 plus its number, so SIGKILL reads as 137.
std::optional<int> TmuxSession::exit_status() {
    if (!ended()) return std::nullopt;
    std::string s = read_file(scratch_ / "status");
    if (s.empty()) return std::nullopt;
    return std::stoi(s);
}

}  // namespace testutil
