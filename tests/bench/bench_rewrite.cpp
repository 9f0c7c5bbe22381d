// The durable rewrite against its limit, a durable copy (cp of the file, then sync of the
// copy): tidyup on a 100 MB mail.dat of 200,000 messages, and remove_by_name on a player.dat
// of 100,000 characters. Prints the medians of several runs, the ratios and the peak memory
// of each child process.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "records/character.h"
#include "records/mail.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string message(long i) {
    records::Mail m;
    m.to = "PLAYER " + std::to_string(i % 977);
    m.from = i % 10 == 3 ? "" : "SENDER " + std::to_string(i % 331);  // one in ten deleted
    for (auto& line : m.lines) line = "> message " + std::to_string(i) + " of the board";
    return testutil::mail_bytes(m);
}

std::string character(long i) {
    records::Character c;
    c.name = "HERO " + std::to_string(i);
    c.level = static_cast<std::int32_t>(i % 9 + 1);
    c.gold = static_cast<std::int32_t>(i * 7);
    return testutil::character_bytes(c);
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
        bench::Run cp = bench::run({"cp", file, "copy.dat"}, dir);
        bench::Run flush = bench::run({"sync", "copy.dat"}, dir);
        copies.push_back(cp.seconds + flush.seconds);
        c.copy_rss = std::max({c.copy_rss, cp.max_rss_kb, flush.max_rss_kb});
        fs::remove(dir / "copy.dat");
        sync();
        bench::Run r = bench::run(rewrite, dir);
        rewrites.push_back(r.seconds);
        c.rewrite_rss = std::max(c.rewrite_rss, r.max_rss_kb);
    }
    c.copy = bench::median(copies);
    c.rewrite = bench::median(rewrites);
    return c;
}

void report(const char* what, const Comparison& c) {
    std::printf("%-44s cp+sync %7.3f s   rewrite %7.3f s   ratio %.2f   peak %ld KB (cp %ld KB)\n",
                what, c.copy, c.rewrite, c.rewrite / c.copy, c.rewrite_rss, c.copy_rss);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::count_argument(argc, argv, 5);
    testutil::TempDir work;
    const fs::path dir = work / "game";
    fs::create_directory(dir);
    std::printf("medians of %d runs, in %s\n", runs, work.path().c_str());

    for (long messages : {20000L, 200000L}) {
        bench::write_records(work / "mail.master", messages, message);
        Comparison c =
            compare(dir, work / "mail.master", "mail.dat", {ORVANE_BIN_DIR "/tidyup"}, runs);
        std::string what = "tidyup, mail.dat of " + std::to_string(messages) + " messages (" +
                           std::to_string(fs::file_size(work / "mail.master") >> 20) + " MiB)";
        report(what.c_str(), c);
    }

    bench::write_records(work / "player.master", 100000, character);
    Comparison c = compare(dir, work / "player.master", "player.dat",
                           {ORVANE_BIN_DIR "/remove_probe", "player.dat", "HERO 50000"}, runs);
    report("remove_by_name, player.dat of 100000 characters", c);
    return 0;
}
