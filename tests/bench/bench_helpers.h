// What the benchmark programs share: the count given on the command line, one timed run of a
// program with its peak memory, the median of several runs, and a large record file written in
// blocks. Header only.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The first argument as a count of one or more, `fallback` when there is none; anything else
// ends the benchmark with its usage.
inline int count_argument(int argc, char** argv, int fallback) {
    if (argc < 2) return fallback;
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (argc > 2 || *end != '\0' || n < 1 || n > 1000000) {
        std::fprintf(stderr, "usage: %s [count, default %d]\n", argv[0], fallback);
        std::exit(2);
    }
    return static_cast<int>(n);
}

struct Run {
    double seconds = 0;
    long max_rss_kb = 0;
};

// Runs the program in `dir` with stdout to /dev/null, timing it and taking its peak resident
// memory; a program that fails ends the benchmark.
inline Run run(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    std::fflush(nullptr);  // or the child's freopen writes the parent's buffered figures again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss};
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Writes records 0 to count - 1 of `make`, a megabyte at a time.
inline void write_records(const std::filesystem::path& path, long count,
                          std::string (*make)(long)) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (long i = 0; i < count; ++i) {
        block += make(i);
        if (block.size() < (1 << 20)) continue;
        out << block;
        block.clear();
    }
    out << block;
}

}  // namespace bench
