// The built caretaker (and the terminal probe) on a real pseudo-terminal when things go
// wrong: the terminal goes away, stdin is a closed pipe, a signal arrives, a screen file
// is missing. The terminal's settings must be as before, and the program must not spin.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "util/pty.h"
#include "util/required.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"

namespace {

using namespace std::chrono_literals;

const std::string caretaker = ORVANE_BIN_DIR "/caretaker";
const std::string probe = ORVANE_BIN_DIR "/terminal_probe";
// The reads and polls a program may make once its input is gone: a program that waits makes
// a handful; one that spins makes thousands however loaded the machine is.
constexpr int max_waiting_calls = 50;
// A program that has taken the keyboard turns echo and canonical input off.
bool raw_mode(const termios& t) {
    return !(t.c_lflag & ECHO) && !(t.c_lflag & ICANON);
}

class TerminalFaults : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    bool traced = false;  // the programs started run under strace (without the leak checker)

    std::unique_ptr<testutil::PtyProcess> start(const std::string& program,
                                                std::vector<std::string> args = {},
                                                bool stdin_closed_pipe = false,
                                                bool hangup_ignored = false) {
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {program};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        if (traced) options.env.push_back(testutil::sanitizers_under_trace());
        options.stdin_closed_pipe = stdin_closed_pipe;
        options.ignore_sighup = hangup_ignored;
        return std::make_unique<testutil::PtyProcess>(options);
    }

    // caretaker with its menu on the screen and the keyboard in raw mode.
    std::unique_ptr<testutil::PtyProcess> start_caretaker_at_menu(bool hangup_ignored = false) {
        testutil::copy_installation_files(dir.path());
        auto p = start(caretaker, {}, false, hangup_ignored);
        EXPECT_TRUE(p->read_until("Ver. 2.03", 5s)) << "no menu";
        EXPECT_TRUE(raw_mode(p->settings()));
        return p;
    }
};

// Closing the master hangs the terminal up: the program gets SIGHUP and dies of it with
// the settings put back; under nohup (SIGHUP ignored) its read fails with EIO instead and
// it ends cleanly. Either way it ends at once and does not spin.
TEST_F(TerminalFaults, TerminalGoneEndsWithoutSpinning) {
    if (std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    traced = true;
    for (bool hangup_ignored : {true, false}) {
        SCOPED_TRACE(hangup_ignored ? "SIGHUP ignored" : "SIGHUP default");
        auto p = start_caretaker_at_menu(hangup_ignored);
        testutil::AttachedTrace trace(p->pid());
        p->close_master();
        auto status = p->wait(2s);
        ASSERT_TRUE(status) << "still running after the terminal went away";
        if (hangup_ignored) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
                << *status << p->stderr_text();
        } else {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
        }
        // A read that fails or a poll that wakes ends the wait: a few calls, not a loop.
        const int calls = trace.calls();
        EXPECT_LE(calls, max_waiting_calls);
        std::cout << "waiting calls: " << calls << "\n";
        EXPECT_EQ(p->stderr_text(), "");
    }
}

TEST_F(TerminalFaults, StdinClosedPipeEndsCleanly) {
    if (std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    testutil::copy_installation_files(dir.path());
    traced = true;
    // The program ends at once, before strace could attach: it runs under strace instead.
    testutil::TempDir logs;
    std::vector<std::string> argv = testutil::traced_argv(logs / "log", {caretaker});
    auto p = start(argv[0], {argv.begin() + 1, argv.end()}, true);
    auto status = p->wait(2s);
    ASSERT_TRUE(status) << "still running with stdin at its end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const int calls = testutil::calls_in_log(logs / "log");
    EXPECT_LE(calls, max_waiting_calls);
    std::cout << "waiting calls: " << calls << "\n";
    EXPECT_NE(p->output().find("Ver. 2.03"), std::string::npos) << "the menu was drawn";
    EXPECT_NE(p->output().find("\x1b[0m\x1b[?25h"), std::string::npos) << "colours reset";
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
    EXPECT_EQ(p->stderr_text(), "");
}

// Every signal whose default action ends the program: the settings are put back and the
// program dies of the signal as before. Ctrl-C and Ctrl-\ arrive as keys of the terminal.
TEST_F(TerminalFaults, SignalsRestoreTheSettings) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                    SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        auto p = start_caretaker_at_menu();
        if (sig == SIGINT) {
            p->write("\x03");  // Ctrl-C still signals in raw mode
        } else if (sig == SIGQUIT) {
            p->write("\x1c");  // Ctrl-\, as line noise may send it
        } else {
            p->signal(sig);
        }
        auto status = p->wait(2s);
        ASSERT_TRUE(status);
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer takes the crash signals over and ends the program itself.
        const bool sanitizer_takes_it = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
#else
        const bool sanitizer_takes_it = false;
#endif
        if (!sanitizer_takes_it) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        }
        EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
        EXPECT_NE(p->output().find("\x1b[0m\x1b[?25h"), std::string::npos) << "colours reset";
    }
}

TEST_F(TerminalFaults, MissingMenuFileIsReportedAfterRestoring) {
    auto p = start(caretaker);  // an empty game directory
    auto status = p->wait(2s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(p->stderr_text(), "caretaker: menu1.ans: No such file or directory\n");
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

TEST_F(TerminalFaults, KeysDecodeEndToEndAndNamesCannotDriveTheTerminal) {
    auto p = start(probe);
    ASSERT_TRUE(p->read_until("probe", 5s));
    p->write("\x1b[A");
    p->write("\x1bOB\r\n");
    p->write("\x1b");  // a lone ESC, told apart by the wait that follows
    p->read(400ms);
    p->write("\xc3\xa9q");
    auto status = p->wait(2s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const std::string& out = p->output();
    EXPECT_NE(out.find("keys: 56 50 13 27 130 113"), std::string::npos) << out;
    // The name holds ESC [ 2 J and BEL: drawn as glyphs, the only clear is the first one.
    EXPECT_NE(out.find("name: \xe2\x86\x90[2J\xe2\x80\xa2"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J", out.find("\x1b[2J") + 1), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

// Flow control is off: Ctrl-S freezes nothing, and it and Ctrl-Q are keys like any other.
TEST_F(TerminalFaults, CtrlSAndCtrlQAreKeys) {
    auto p = start(probe);
    ASSERT_TRUE(p->read_until("probe", 5s));
    EXPECT_FALSE(p->settings().c_iflag & IXON);
    p->write("\x13x\x11q");
    auto status = p->wait(2s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_NE(p->output().find("keys: 19 120 17 113"), std::string::npos) << p->output();
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

TEST_F(TerminalFaults, FileErrorAfterDrawingRestoresFirst) {
    auto p = start(probe, {"--fail"});
    ASSERT_TRUE(p->read_until("probe", 5s));
    p->write("x");
    auto status = p->wait(2s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(p->stderr_text(), "terminal_probe: menu1.ans: No such file or directory\n");
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
    // Colours reset, cursor shown and on the last row, without scrolling the picture.
    EXPECT_NE(p->output().find("\x1b[0m\x1b[?25h\x1b[25H"), std::string::npos);
}

// Ctrl-Z puts the settings back for the shell; on continuing the keyboard is raw again and
// the picture drawn whole. (The harness's child is in an orphaned process group, where the
// stop itself is discarded, so the handler goes straight on to continuing.) A resize also
// draws the picture whole.
TEST_F(TerminalFaults, SuspendAndResizeRedrawWhole) {
    auto p = start(probe);
    ASSERT_TRUE(p->read_until("probe", 5s));
    auto clears = [&] {
        size_t n = 0;
        for (size_t at = p->output().find("\x1b[2J"); at != std::string::npos;
             at = p->output().find("\x1b[2J", at + 1))
            ++n;
        return n;
    };
    p->write("\x1a");
    ASSERT_TRUE(p->read_until("\x1b[?25h", 2s)) << "settings put back before stopping";
    p->read(300ms);
    EXPECT_EQ(clears(), 2u);
    EXPECT_TRUE(raw_mode(p->settings()));
    p->resize(30, 100);
    p->read(300ms);
    EXPECT_EQ(clears(), 3u);
    p->write("q");
    auto status = p->wait(2s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

}  // namespace
