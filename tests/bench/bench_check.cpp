// caretaker --check against md5sum over the same files: a game directory with a player.dat of
// 100,000 characters and a wall.dat of 1,000,000 lines. Prints the medians of several runs,
// the ratio and the peak memory of each child process.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "records/character.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string character(long i) {
    records::Character c;
    c.name = "HERO " + std::to_string(i);
    c.weapon = static_cast<std::int32_t>(i % 9 + 1);
    c.armour = static_cast<std::int32_t>(i % 9 + 1);
    return testutil::character_bytes(c);
}

std::string line(long i) {
    std::string text = "> the wall, line " + std::to_string(i) + " ~2of the board";
    text.resize(75, ' ');
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::count_argument(argc, argv, 5);
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    bench::write_records(dir / "player.dat", 100000, character);
    bench::write_records(dir / "wall.dat", 1000000, line);
    std::vector<double> checks, sums;
    long check_rss = 0, sum_rss = 0;
    for (int i = 0; i < runs; ++i) {
        const bench::Run c = bench::run({ORVANE_BIN_DIR "/caretaker", "--check"}, dir.path());
        const bench::Run m = bench::run({"md5sum", "player.dat", "wall.dat"}, dir.path());
        checks.push_back(c.seconds);
        sums.push_back(m.seconds);
        check_rss = std::max(check_rss, c.max_rss_kb);
        sum_rss = std::max(sum_rss, m.max_rss_kb);
    }
    const double check = bench::median(checks), sum = bench::median(sums);
    std::printf(
        "player.dat of 100,000 characters and wall.dat of 1,000,000 lines, medians of %d\n"
        "caretaker --check %.3f s (peak %ld KB)   md5sum %.3f s (peak %ld KB)   ratio %.2f\n",
        runs, check, check_rss, sum, sum_rss, check / sum);
}
