// The built caretaker (and the terminal probe) on a real pseudo-terminal when things go
// wrong: the terminal goes away, stdin is a closed pipe, a signal arrives, a screen file
// is missing. The terminal's settings must be as before, and the program must not spin.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "util/ending_signals.h"
#include "util/processes.h"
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
    std::vector<std::string> extra_env;  // NAME=value for the programs started

    std::unique_ptr<testutil::PtyProcess> start(const std::string& program,
                                                std::vector<std::string> args = {},
                                                bool stdin_closed_pipe = false,
                                                bool hangup_ignored = false) {
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {program};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        options.env.insert(options.env.end(), extra_env.begin(), extra_env.end());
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

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer takes the crash signals over and ends the program itself.
bool sanitizer_takes(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
}
#else
bool sanitizer_takes(int) {
    return false;
}
#endif

// Every signal of the system's range whose default action ends the program, the realtime
// ones included: the settings are put back and the program dies of the signal as before.
// Ctrl-C and Ctrl-\ arrive as keys of the terminal.
TEST_F(TerminalFaults, SignalsRestoreTheSettings) {
    for (int sig : testutil::signals_ending_programs()) {
        SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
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
        if (!sanitizer_takes(sig)) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        }
        EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
        EXPECT_TRUE(p->settings().c_lflag & ICANON);
        EXPECT_TRUE(p->settings().c_lflag & ECHO);
        EXPECT_NE(p->output().find("\x1b[0m\x1b[?25h"), std::string::npos) << "colours reset";
    }
}

// A sysop's terminal that has stopped taking output (a frozen connection): its queue is full
// and caretaker is held up presenting a redraw (a resize, seen waiting for room to write before the
// signal). A termination signal, a hang-up and Ctrl-C's signal still end it at once, of that
// signal, with the settings put back; the farewell is dropped rather than waited for.
TEST_F(TerminalFaults, SignalsEndItWhileTheTerminalTakesNoOutput) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        auto p = start_caretaker_at_menu();
        p->stop_reading();
        EXPECT_GT(p->fill_output(), 0u);
        p->signal(SIGWINCH);  // a full redraw, which the terminal cannot take
        ASSERT_TRUE(testutil::waits_to_write(p->pid(), 5)) << "never held up by the output";
        ASSERT_FALSE(p->wait(0ms)) << "ended before the signal";
        const auto signalled = std::chrono::steady_clock::now();
        p->signal(sig);
        auto status = p->wait(5s);
        ASSERT_TRUE(status) << "still held up by the output";
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
    }
}

// A missing screen file of the installation also tells how to set the directory up; any
// other file error does not.
TEST_F(TerminalFaults, MissingScreenFileIsReportedAfterRestoringWithTheWayToSetUp) {
    const std::string hint =
        "caretaker: to set up a game directory here, run: caretaker --init-game-dir\n";
    struct Case {
        std::vector<std::string> files;  // installation files in the directory
        std::string keys;
        std::string message;
    } cases[] = {
        {{}, "", "caretaker: menu1.ans: No such file or directory\n" + hint},
        {{"menu1.ans"}, "v", "caretaker: banner.ans: No such file or directory\n" + hint},
        {{"menu1.ans", "banner.ans"}, "vn", "caretaker: sysop.dat: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testutil::TempDir installation;
        testutil::copy_installation_files(installation.path());
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
        for (const std::string& f : c.files) std::filesystem::copy_file(installation / f, dir / f);
        auto p = start(caretaker);
        if (!c.keys.empty()) {
            ASSERT_TRUE(p->read_until("Ver. 2.03", 5s));
            p->write(c.keys);
        }
        auto status = p->wait(2s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(p->stderr_text(), c.message);
        EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
    }
}

// A FIFO at a screen file would hold the open (or the read) for good, a link to /dev/zero
// would fill the memory. Either is named at once as no regular file, after the settings are
// put back: menu1.ans at the start, banner.ans under the player editor.
TEST_F(TerminalFaults, ScreenFileThatIsNoRegularFileIsNamedAtOnce) {
    for (const char* file : {"menu1.ans", "banner.ans"}) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(file) + (fifo ? " a FIFO" : " a link to /dev/zero"));
            testutil::copy_installation_files(dir.path());
            const auto at = dir / file;
            std::filesystem::remove(at);
            if (fifo) {
                ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
            } else {
                std::filesystem::create_symlink("/dev/zero", at);
            }
            auto p = start(caretaker);
            if (std::string(file) == "banner.ans") {
                ASSERT_TRUE(p->read_until("Ver. 2.03", 5s));
                p->write("P");
            }
            const auto asked = std::chrono::steady_clock::now();
            auto status = p->wait(5s);
            ASSERT_TRUE(status) << "still reading " << file;
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
            EXPECT_EQ(p->stderr_text(),
                      "caretaker: " + std::string(file) + ": is not a regular file\n");
            EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
            std::filesystem::remove(at);
        }
    }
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
    EXPECT_NE(out.find("keys: 257 258 13 27 130 113"), std::string::npos) << out;
    // The name holds ESC [ 2 J and BEL: drawn as glyphs, the only clear is the first one.
    EXPECT_NE(out.find("name: \xe2\x86\x90[2J\xe2\x80\xa2"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J", out.find("\x1b[2J") + 1), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

// A key whose bytes come apart, as over a slow link: the rest of the sequence is waited for
// up to ORVANE_ESCAPE_MS after the last byte (1,000 ms when unset or not a whole number of
// 0 to 10,000). The application keypad's point and operators arrive as those characters.
TEST_F(TerminalFaults, KeysOfASlowLinkAreWaitedFor) {
    const struct {
        const char* setting;  // nullptr: unset
        std::vector<std::string> parts;
        std::chrono::milliseconds gap;  // between the parts
        const char* keys;
    } cases[] = {
        {nullptr, {"\x1b", "[A"}, 0ms, "257"},
        {nullptr, {"\x1b", "[A"}, 150ms, "257"},
        {nullptr, {"\x1b", "[A"}, 900ms, "257"},
        {nullptr, {"\x1bO", "B"}, 900ms, "258"},
        {nullptr, {"\x1b[", "3", "~"}, 600ms, "264"},  // each byte starts the wait again
        {"20000", {"\x1b", "[6~"}, 900ms, "266"},      // out of range: 1,000
        {"1e3", {"\x1bO", "D"}, 150ms, "259"},
        {"100", {"\x1b", "[A"}, 900ms, "27 91 65"},  // too late: ESC, "[" and "A"
        {"0", {"\x1b", "x"}, 150ms, "27 120"},
        {nullptr, {"2", "\x1bOn", "5\x1bOk\x1bOm\x1bOj\x1bOo"}, 0ms, "50 46 53 43 45 42 47"},
        {nullptr, {"\x1bO", "n"}, 150ms, "46"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "unset") + ", " +
                     std::to_string(c.gap.count()) + " ms: " + c.keys);
        extra_env.clear();
        if (c.setting) extra_env.push_back(std::string("ORVANE_ESCAPE_MS=") + c.setting);
        auto p = start(probe);
        ASSERT_TRUE(p->read_until("probe", 5s));
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            if (i > 0) {
                // The gap runs from when the program has read the bytes before it.
                const auto give_up = std::chrono::steady_clock::now() + 5s;
                while (p->unread_input() != 0 && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::sleep_for(1ms);
                ASSERT_EQ(p->unread_input(), 0) << "the program never read the first part";
                std::this_thread::sleep_for(c.gap);  // the link's delay itself
            }
            p->write(c.parts[i]);
        }
        p->write("q");
        auto status = p->wait(5s);
        ASSERT_TRUE(status);
        EXPECT_NE(p->output().find(std::string("keys: ") + c.keys + " 113\r"), std::string::npos)
            << p->output().substr(p->output().find("keys:"));
    }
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
