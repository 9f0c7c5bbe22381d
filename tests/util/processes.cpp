/*
 * Starts child programs and observes them through the kernel. start_program() returns a pid at
 * once, and a later wait reaps the child, so its status can be collected only once. In between, a
 * test can ask whether the child has reached a state: lock waits are read from /proc/locks, a
 * blocked output poll from the process's own /proc entries. Both checks look again every few
 * milliseconds and give false at their deadline.
 */
#include "util/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace testutil {

pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                    const std::filesystem::path& out) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    // The log is opened before chdir(), so a relative `out` belongs to the caller's directory,
    // while a relative argv[0] is looked up from `dir`. Leaving by _exit() skips the exit handlers
    // and stdio buffers copied from the test. Status 126 means the setup failed, 127 that execv()
    // did.
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || log < 0 || chdir(dir.c_str()) != 0) _exit(126);
        setenv("PWD", dir.c_str(), 1);  // as a shell's cd
        dup2(in, 0);
        dup2(log, 1);
        dup2(log, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

int wait_program(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool someone_waits_for_lock(const std::filesystem::path& path, double seconds) {
    return lock_waiters_reach(path, 1, seconds);
}

bool lock_waiters_reach(const std::filesystem::path& path, int count, double seconds) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    // A waiter's line reads "N: -> OFDLCK ADVISORY WRITE -1 MAJ:MIN:INODE 0 EOF".
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Opened anew each round, as waiters come and go. The colon and blank around the inode
        // keep 12 from matching 123 or 512.
        std::ifstream locks("/proc/locks");
        int waiters = 0;
        for (std::string line; std::getline(locks, line);)
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
                ++waiters;
        if (waiters >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::optional<int> wait_program_for(pid_t pid, double seconds) {
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        const int ready = poll(&ended, 1, static_cast<int>(seconds * 1000));
        close(handle);
        // Time ran out: the child stays unreaped, so a later wait can still collect its status.
        if (ready == 0) return std::nullopt;
    }
    int status = 0;
    if (waitpid(pid, &status, handle >= 0 ? 0 : WNOHANG) != pid) return std::nullopt;
    // The raw wait status, not the exit code wait_program() gives; callers need WIFEXITED and its
    // kin.
    return status;
}

namespace {

// Whether `pid` is blocked in poll() or ppoll() now with POLLOUT asked of a descriptor.
bool in_poll_for_output(pid_t pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fds_text, count_text;
    // A process that is not blocked shows no call number here, so the extraction fails and the
    // answer is no.
    if (!(call >> number >> fds_text >> count_text)) return false;
    bool polling = number == SYS_ppoll;
#ifdef SYS_poll
    polling = polling || number == SYS_poll;
#endif
    if (!polling) return false;
    // Both calls take the pollfd array's address and its length as their first two arguments,
    // shown in hexadecimal; the array itself is then read from the process's memory.
    const unsigned long fds = std::stoul(fds_text, nullptr, 16);
    const unsigned long count = std::stoul(count_text, nullptr, 16);
    if (count == 0 || count > 64) return false;
    const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
    if (memory < 0) return false;
    std::vector<pollfd> asked(count);
    const ssize_t got =
        pread(memory, asked.data(), count * sizeof(pollfd), static_cast<off_t>(fds));
    close(memory);
    if (got != static_cast<ssize_t>(count * sizeof(pollfd))) return false;
    for (const pollfd& p : asked)
        if (p.events & POLLOUT) return true;
    return false;
}

}  // namespace

bool waits_to_write(pid_t pid, double seconds) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < give_up) {
        if (in_poll_for_output(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace testutil
