// caretaker's command line: --help and --version on stdout, anything else refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

// Runs the built caretaker as a separate process and compares its exit status, stdout and stderr.
// A table of argument lists covers the accepted options and the refusals, where status 2 goes with
// the usage line on stderr. The second test sets an environment variable instead and expects a
// refusal that names the bad value.
TEST(CaretakerCommandLine, HelpVersionAndRefusals) {
    testutil::TempDir dir;
    const std::string usage = "usage: caretaker [--help | --version | --init-game-dir | --check]\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts;  // empty: nothing on stdout, the usage line on stderr
    } cases[] = {
        {{"--help"}, 0, usage},
        {{"--version"}, 0, "caretaker " ORVANE_VERSION "\n"},
        {{"-x"}, 2, ""},
        {{"menu1.ans"}, 2, ""},
        {{"--help", "--version"}, 2, ""},
        {{"--HELP"}, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {ORVANE_BIN_DIR "/caretaker"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const testutil::RunResult r = testutil::run_program(argv, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args[0];
        if (c.out_starts.empty()) {
            EXPECT_EQ(r.out, "") << c.args[0];
            EXPECT_EQ(r.err, usage) << c.args[0];
        } else {
            // Compares the beginning alone, so more help text may follow the usage line.
            EXPECT_EQ(r.out.substr(0, c.out_starts.size()), c.out_starts) << c.args[0];
            EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no terminal codes";
            EXPECT_EQ(r.err, "") << c.args[0];
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the command line alone touches no file";
}

TEST(CaretakerCommandLine, MisspeltCharsetIsRefused) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    // Set in the test process for the program it starts to inherit, and removed right after the
    // run so that later tests do not see it.
    setenv("ORVANE_CHARSET", "ibm437", 1);
    const testutil::RunResult r = testutil::run_program({ORVANE_BIN_DIR "/caretaker"}, dir.path());
    unsetenv("ORVANE_CHARSET");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "caretaker: ORVANE_CHARSET is \"ibm437\": set it to utf8 or cp437\n"
              "usage: caretaker [--help | --version | --init-game-dir | --check]\n");
}

}  // namespace
