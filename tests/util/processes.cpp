#include "util/processes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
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

}  // namespace testutil
