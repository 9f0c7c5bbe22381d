#include "util/syscall_count.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "util/run_program.h"

namespace testutil {

using namespace std::chrono_literals;

const char* const waiting_calls =
    "read,readv,pread64,preadv,preadv2,poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,"
    "epoll_pwait2,nanosleep,clock_nanosleep,pause,rt_sigsuspend,rt_sigtimedwait,restart_syscall";

namespace {

// The tracer of `pid` as /proc shows it, 0 for none.
pid_t tracer_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10));
    return 0;
}

// strace's full path, for callers that do not search PATH; "strace" when not found.
std::string strace_path() {
    const char* path = getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/strace").c_str(), X_OK) == 0) return dir + "/strace";
    return "strace";
}

}  // namespace

std::string strace_unusable_here() {
    TempDir dir;
    RunResult r = run_program({"strace", "-o", (dir / "log").string(), "true"}, dir.path());
    if (r.status == 127) return "strace is not installed; tests/run installs it";
    if (r.status != 0) return "strace cannot trace here: " + r.err;
    return "";
}

std::vector<std::string> traced_argv(const std::filesystem::path& log,
                                     const std::vector<std::string>& argv) {
    std::vector<std::string> traced = {strace_path(), "-qq", "-o",
                                       log.string(),  "-e",  std::string("trace=") + waiting_calls};
    traced.insert(traced.end(), argv.begin(), argv.end());
    return traced;
}

int calls_in_log(const std::filesystem::path& log) {
    std::istringstream in(read_file(log));
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string call = line.substr(0, line.find('('));
        // A read of the input; a poll or select that includes it; a wait resumed after the
        // trace began; a sleep. Not the loader's or the sanitizers' reads of their files.
        const bool counted =
            ((call == "read" || call == "readv" || call == "pread64" || call == "preadv" ||
              call == "preadv2") &&
             line.rfind(call + "(0,", 0) == 0) ||
            ((call == "poll" || call == "ppoll") && line.find("{fd=0,") != std::string::npos) ||
            ((call == "select" || call == "pselect6") && line.rfind(call + "(1, [0", 0) == 0) ||
            call.starts_with("epoll_") || call == "restart_syscall" || call == "nanosleep" ||
            call == "clock_nanosleep" || call == "pause" || call == "rt_sigsuspend" ||
            call == "rt_sigtimedwait";
        if (counted) ++calls;
    }
    return calls;
}

std::string sanitizers_under_trace() {
    const char* now = getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (now && *now ? std::string(now) + ":" : "") +
           "detect_leaks=0";
}

AttachedTrace::AttachedTrace(pid_t pid) : tracee_(pid) {
    const std::string log = (logs_ / "log").string();
    const std::string target = std::to_string(pid);
    strace_ = fork();
    if (strace_ < 0) throw std::runtime_error("fork failed");
    if (strace_ == 0) {
        // No copy of the test's descriptors: one of a pseudo-terminal's master would keep
        // the terminal from hanging up when the test closes it.
        closefrom(3);
        execlp("strace", "strace", "-qq", "-o", log.c_str(), "-e",
               (std::string("trace=") + waiting_calls).c_str(), "-p", target.c_str(), nullptr);
        _exit(127);
    }
    // Attaching takes strace a moment; the process shows its tracer once it is in place.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (tracer_of(pid) != strace_) {
        int status = 0;
        if (waitpid(strace_, &status, WNOHANG) == strace_) {
            strace_ = -1;
            throw std::runtime_error("strace could not attach to process " + target);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            stop();
            throw std::runtime_error("strace did not attach to process " + target + " in 10 s");
        }
        std::this_thread::sleep_for(5ms);
    }
}

AttachedTrace::~AttachedTrace() {
    stop();
}

void AttachedTrace::stop() {
    if (strace_ < 0) return;
    // strace ends by itself soon after the process does; otherwise an interrupt detaches it,
    // and a kill ends a strace that does not answer that either.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool interrupted = false;
    while (waitpid(strace_, &status, WNOHANG) != strace_) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= 10s) {
            kill(strace_, SIGKILL);
            waitpid(strace_, &status, 0);
            break;
        }
        if (!interrupted && waited >= 1s) {
            kill(strace_, SIGINT);
            interrupted = true;
        }
        std::this_thread::sleep_for(5ms);
    }
    strace_ = -1;
}

int AttachedTrace::calls() {
    stop();
    return calls_in_log(logs_ / "log");
}

}  // namespace testutil
