// How each program ends on a failure that is not a file's: a write to a full stdout for
// --help and --version, and a programming fault, told as an internal error after the
// terminal is restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "util/pty.h"
#include "util/required.h"
#include "util/temp_dir.h"

namespace {

using namespace std::chrono_literals;

struct Ended {
    int status = -1;  // the exit status, -1 when a signal ended it
    std::string err;
};

// Runs `program option` in `dir` with stdout on /dev/full (every write fails with ENOSPC).
Ended run_to_full_stdout(const std::string& program, const std::string& option,
                         const testutil::TempDir& dir) {
    const std::string err_path = (dir / "err").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/full", O_WRONLY);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0)
            _exit(126);
        execl(program.c_str(), program.c_str(), option.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Ended ended;
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return ended;
    if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
    ended.err = testutil::read_file(err_path);
    unlink(err_path.c_str());
    return ended;
}

TEST(ProgramFailures, HelpAndVersionToAFullStdoutFail) {
    struct stat full;
    if (stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode))
        SKIP_OR_FAIL_UNDER_CI("no /dev/full on this machine");
    testutil::TempDir dir;
    for (const char* program : {"caretaker", "morvakia", "tidyup"}) {
        for (const char* option : {"--help", "--version", "-h", "-V"}) {
            const Ended ended =
                run_to_full_stdout(std::string(ORVANE_BIN_DIR "/") + program, option, dir);
            EXPECT_EQ(ended.status, 1) << program << " " << option;
            EXPECT_EQ(ended.err, std::string(program) + ": standard output: write error\n")
                << program << " " << option;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file touched";
}

// A programming fault (std::logic_error) thrown from inside the program's own open of one
// file, by an open preloaded over the C library's: each program tells it as an internal
// error, not as "FILE: REASON", exits 1 and leaves the terminal as it found it.
TEST(ProgramFailures, ProgrammingFaultIsAnInternalError) {
    struct Case {
        const char* program;
        const char* faulty_file;  // the first file of the game the program opens
    } cases[] = {
        {"caretaker", "menu1.ans"},
        {"morvakia", "pltoigm.dat"},
        {"tidyup", "mail.dat"},
    };
    for (const Case& c : cases) {
        testutil::TempDir dir;
        testutil::copy_installation_files(dir.path());
        testutil::write_file(dir / "pltoigm.dat", "TILLY FERNWEATHER\r\n");
        testutil::write_file(dir / "mail.dat", std::string(500, ' '));
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {std::string(ORVANE_BIN_DIR "/") + c.program};
        const char* asan = getenv("ASAN_OPTIONS");
        options.env = {
            "ORVANE_CHARSET=utf8", "TERM=xterm", std::string("LD_PRELOAD=") + ORVANE_FAULT_OPEN,
            std::string("ORVANE_FAULT_FILE=") + c.faulty_file,
            // The sanitizers' runtime need not come first when a library is
            // preloaded.
            std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0"};
        testutil::PtyProcess p(options);
        const auto status = p.wait(10s);
        ASSERT_TRUE(status) << c.program << " did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << c.program << " " << *status;
        EXPECT_EQ(p.stderr_text(),
                  std::string(c.program) + ": internal error: a fault planted by the test\n");
        EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before())) << c.program;
        EXPECT_EQ(testutil::read_file(dir / "mail.dat"), std::string(500, ' ')) << c.program;
    }
}

}  // namespace
