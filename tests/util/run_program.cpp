/*
 * Runs one program to its end in a child process and returns its exit code or signal with what it
 * wrote. The output goes to two files in a temporary directory of its own, read after the wait, so
 * no pipe can fill up and block the child. A failed fork or wait returns the RunResult defaults.
 */
#include "util/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "util/temp_dir.h"

namespace testutil {

RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    TempDir outputs;
    const std::string out_path = (outputs / "out").string();
    const std::string err_path = (outputs / "err").string();
    pid_t pid = fork();
    if (pid == 0) {
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        // A failed step here ends the child with 126, while 127 below means that exec failed.
        // _exit runs no destructors, so the child leaves the directory of `outputs` to the parent.
        if (in < 0 || dup2(in, 0) < 0 || out < 0 || err < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        // As a shell's cd, which tells the program the way it took.
        setenv("PWD", dir.c_str(), 1);
        // The leak checker cannot work under strace; it has nothing to say about faults.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    RunResult result;
    int wstatus = 0;
    if (pid < 0) return result;
    pid_t done;
    while ((done = waitpid(pid, &wstatus, 0)) < 0 && errno == EINTR) {
    }
    if (done != pid) return result;
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

}  // namespace testutil
