// The order in which the terminal takes the keyboard and gives it back, seen in the system
// calls of the terminal probe under strace: the signal handlers are in place before the
// keyboard goes raw, and removed only after its settings are put back, so no signal in
// between can leave the keyboard raw.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "util/pty.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"

namespace {

using namespace std::chrono_literals;

const std::string probe = ORVANE_BIN_DIR "/terminal_probe";

// The lines of the probe's trace of its signal actions and terminal control, in order.
std::vector<std::string> traced_set_up(const std::vector<std::string>& probe_argv) {
    testutil::TempDir dir;
    std::vector<std::string> argv = testutil::traced_argv(dir / "log", probe_argv);
    const auto calls = std::find(argv.begin(), argv.end(), "-e");
    if (calls == argv.end() || calls + 1 == argv.end()) {
        ADD_FAILURE() << "no list of calls to trace";
        return {};
    }
    *(calls + 1) = "trace=rt_sigaction,ioctl";
    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = argv;
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm", testutil::sanitizers_under_trace()};
    testutil::PtyProcess p(options);
    EXPECT_TRUE(p.read_until("terminal probe", 5s));
    p.write("q");
    const auto status = p.wait(5s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
    std::istringstream log(testutil::read_file(dir / "log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

// Where the first and the last line that begins with `start` and holds `part` stand; -1 for
// none.
long first_line(const std::vector<std::string>& lines, const std::string& start,
                const std::string& part = "") {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with(start) && lines[i].find(part) != std::string::npos)
            return static_cast<long>(i);
    return -1;
}
long last_line(const std::vector<std::string>& lines, const std::string& start,
               const std::string& part = "") {
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i].starts_with(start) && lines[i].find(part) != std::string::npos)
            return static_cast<long>(i);
    return -1;
}

// Both settings: the sysop's (every signal ends the program) and a caller's (the hang-up
// signals end the input).
TEST(TerminalSetUp, HandlersAreInPlaceWhileTheKeyboardIsRaw) {
    if (std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    const std::vector<std::string> runs[] = {{probe}, {probe, "--caller"}};
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(run.back());
        const std::vector<std::string> lines = traced_set_up(run);
        // tcsetattr on the keyboard (strace may name the request "... or TCSETS"): raw, then
        // the settings put back.
        const long raw = first_line(lines, "ioctl(0, ", "TCSETS");
        const long put_back = last_line(lines, "ioctl(0, ", "TCSETS");
        ASSERT_GE(raw, 0) << "the keyboard never went raw";
        ASSERT_GT(put_back, raw) << "the settings were not put back";
        for (const char* sig : {"SIGHUP", "SIGINT", "SIGQUIT", "SIGTERM", "SIGPIPE", "SIGALRM"}) {
            SCOPED_TRACE(sig);
            const std::string action = std::string("rt_sigaction(") + sig + ", {sa_handler=";
            const long installed = first_line(lines, action + "0x");
            const long removed = last_line(lines, action + "SIG_DFL");
            ASSERT_GE(installed, 0) << "no handler";
            EXPECT_LT(installed, raw) << "raw before the handler was in place";
            EXPECT_GT(removed, put_back) << "the handler went before the settings were back";
        }
    }
}

}  // namespace
