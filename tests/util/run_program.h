// Runs a built program in a directory and collects its exit status and output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

struct RunResult {
    int status = -1;  // exit status, or -1 when killed by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up in PATH) in `dir`, stdin from /dev/null. The leak checker is off
// in the child: it cannot work under strace, which some callers put in front.
RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir);

}  // namespace testutil
