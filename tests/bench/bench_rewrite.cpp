// The durable rewrite against its limit, a durable copy (cp of the file, then sync of the
// copy): tidyup on a 100 MB mail.dat of 200,000 messages, and remove_by_name on a player.dat
// of 100,000 characters. Prints the medians of several runs, the ratios and the peak memory
// of each child process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/character.h"
#include "records/mail.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long max_rss_kb = 0;
};

// Runs the program in `dir`, timing it and taking its peak resident memory.
Run run(const std::vector<std::string>& argv, const fs::path& dir) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.max_rss_kb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return r;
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

std::string message(long i) {
    records::Mail m;
    m.to = "PLAYER " + std::to_string(i % 977);
    m.from = i % 10 == 3 ? "" : "SENDER " + std::to_string(i % 331);  // one in ten deleted
    for (auto& line : m.lines) line = "> message " + std::to_string(i) + " of the board";
    return m.encode();
}

std::string character(long i) {
    records::Character c;
    c.name = "HERO " + std::to_string(i);
    c.level = static_cast<std::int32_t>(i % 9 + 1);
    c.gold = static_cast<std::int32_t>(i * 7);
    return c.encode();
}

struct Comparison {
    double copy = 0, rewrite = 0;
    long copy_rss = 0, rewrite_rss = 0;
};

// `runs` times, side by side: the durable copy of `master`, then the rewrite on a fresh copy.
Comparison compare(const fs::path& dir, const fs::path& master, const std::string& file,
                   const std::vector<std::string>& rewrite, int runs) {
    std::vector<double> copies, rewrites;
    Comparison c;
    for (int i = 0; i < runs; ++i) {
        fs::copy_file(master, dir / file, fs::copy_options::overwrite_existing);
        fs::remove(dir / "copy.dat");
        sync();
        Run cp = run({"cp", file, "copy.dat"}, dir);
        Run flush = run({"sync", "copy.dat"}, dir);
        copies.push_back(cp.seconds + flush.seconds);
        c.copy_rss = std::max({c.copy_rss, cp.max_rss_kb, flush.max_rss_kb});
        fs::remove(dir / "copy.dat");
        sync();
        Run r = run(rewrite, dir);
        rewrites.push_back(r.seconds);
        c.rewrite_rss = std::max(c.rewrite_rss, r.max_rss_kb);
    }
    c.copy = median(copies);
    c.rewrite = median(rewrites);
    return c;
}

void report(const char* what, const Comparison& c) {
    std::printf("%-44s cp+sync %7.3f s   rewrite %7.3f s   ratio %.2f   peak %ld KB (cp %ld KB)\n",
                what, c.copy, c.rewrite, c.rewrite / c.copy, c.rewrite_rss, c.copy_rss);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    testutil::TempDir work;
    const fs::path dir = work / "game";
    fs::create_directory(dir);
    std::printf("medians of %d runs, in %s\n", runs, work.path().c_str());

    for (long messages : {20000L, 200000L}) {
        write_records(work / "mail.master", messages, message);
        Comparison c =
            compare(dir, work / "mail.master", "mail.dat", {ORVANE_BIN_DIR "/tidyup"}, runs);
        std::string what = "tidyup, mail.dat of " + std::to_string(messages) + " messages (" +
                           std::to_string(fs::file_size(work / "mail.master") >> 20) + " MiB)";
        report(what.c_str(), c);
    }

    write_records(work / "player.master", 100000, character);
    Comparison c = compare(dir, work / "player.master", "player.dat",
                           {ORVANE_BIN_DIR "/remove_probe", "player.dat", "HERO 50000"}, runs);
    report("remove_by_name, player.dat of 100000 characters", c);
    return 0;
}
