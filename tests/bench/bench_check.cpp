// caretaker --check against md5sum over the same files: a game directory with a player.dat of
// 100,000 characters and a wall.dat of 1,000,000 lines. Prints the medians of several runs,
// the ratio and the peak memory of each child process.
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

#include "records/character.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long max_rss_kb = 0;
};

// Runs the program in `dir` with stdout to /dev/null, timing it and taking its peak memory.
Run run(const std::vector<std::string>& argv, const fs::path& dir) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void write_records(const fs::path& path, long count, std::string (*make)(long)) {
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

std::string character(long i) {
    records::Character c;
    c.name = "HERO " + std::to_string(i);
    c.weapon = static_cast<std::int32_t>(i % 9 + 1);
    c.armour = static_cast<std::int32_t>(i % 9 + 1);
    return c.encode();
}

std::string line(long i) {
    std::string text = "> the wall, line " + std::to_string(i) + " ~2of the board";
    text.resize(75, ' ');
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    write_records(dir / "player.dat", 100000, character);
    write_records(dir / "wall.dat", 1000000, line);
    std::vector<double> checks, sums;
    long check_rss = 0, sum_rss = 0;
    for (int i = 0; i < runs; ++i) {
        const Run c = run({ORVANE_BIN_DIR "/caretaker", "--check"}, dir.path());
        const Run m = run({"md5sum", "player.dat", "wall.dat"}, dir.path());
        checks.push_back(c.seconds);
        sums.push_back(m.seconds);
        check_rss = std::max(check_rss, c.max_rss_kb);
        sum_rss = std::max(sum_rss, m.max_rss_kb);
    }
    const double check = median(checks), sum = median(sums);
    std::printf(
        "player.dat of 100,000 characters and wall.dat of 1,000,000 lines, medians of %d\n"
        "caretaker --check %.3f s (peak %ld KB)   md5sum %.3f s (peak %ld KB)   ratio %.2f\n",
        runs, check, check_rss, sum, sum_rss, check / sum);
}
