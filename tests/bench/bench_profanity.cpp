// The profanity filter: the function on one million lines (goal: 0.2 s) against the rule as
// written; and the whole F pass over a 1,000,000-line wall.dat (about 1% of lines holding a
// word) against a plain read of the file in 1 MiB blocks, with its peak memory and the bytes
// it leaves beside those of the literal per-line pass. Prints figures; asserts nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "caretaker/messages/filter_pass.h"
#include "caretaker/messages/profanity.h"
#include "kit/console.h"
#include "kit/terminal.h"
#include "records/text_line.h"
#include "util/profanity_oracle.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using caretaker::messages::mask_profanity;
using testutil::mask_profanity_literal;

constexpr long line_count = 1000000;

// Wall-like lines of ordinary words; about one in a hundred holds a word of the list.
std::vector<std::string> make_lines() {
    const char* vocabulary[] = {
        "the",   "troll",  "came",   "back",     "to",    "town",  "clock", "and",  "ate",
        "my",    "potion", "again",  "GRUNDOK",  "wasp",  "here",  "title", "path", "lowland",
        "penny", "coin",   "shield", "discount", "~4red", "cocoa", "anna",  "clay", "slumber"};
    const char* words[] = {"shit", "FUCK", "cock", "Dick", "penis", "ass", "tits", "slut"};
    std::mt19937 random(42);
    std::vector<std::string> lines;
    lines.reserve(line_count);
    for (long i = 0; i < line_count; ++i) {
        std::string line = "-";
        while (line.size() < 75)
            line += std::string(vocabulary[random() % std::size(vocabulary)]) + " ";
        if (random() % 100 == 0)
            line.replace(random() % 60 + 1, 5, words[random() % std::size(words)]);
        line.resize(75);
        lines.push_back(line);
    }
    return lines;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Mask>
double time_function(std::vector<std::string> lines, Mask mask, long& changed,
                     std::vector<std::string>& out) {
    const auto start = std::chrono::steady_clock::now();
    changed = 0;
    for (std::string& line : lines) changed += mask(std::span<char>(line.data(), line.size()));
    const double s = seconds_since(start);
    out = std::move(lines);
    return s;
}

double plain_read(const fs::path& path) {
    const auto start = std::chrono::steady_clock::now();
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> block(1 << 20);
    long sum = 0;
    for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;) sum += block[0];
    close(fd);
    const double s = seconds_since(start);
    if (sum == 42) std::printf(" ");
    return s;
}

struct PassRun {
    double seconds = 0;
    long max_rss_kb = 0;
};

// The F pass alone (this program started again with "--pass"): the progress is presented to
// /dev/null through the real terminal code, at its bounded rate.
int pass_only() {
    int null_fd = open("/dev/null", O_RDWR);
    kit::Terminal terminal(null_fd, null_fd, kit::Charset::utf8, kit::screen);
    kit::set_key_source(&terminal);
    caretaker::messages::filter_line_file("wall.dat");
    kit::set_key_source(nullptr);
    // The peak of this program image alone (ru_maxrss would count the parent's copy too).
    std::ifstream status("/proc/self/status");
    std::ofstream peak("peak");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) peak << std::stol(line.substr(6)) << '\n';
    return 0;
}

// The pass in a process of its own, so that its peak memory is its own.
PassRun filter_pass(const fs::path& dir) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl("/proc/self/exe", "bench_profanity", "--pass", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = seconds_since(start);
    std::ifstream peak(dir / "peak");
    long kb = 0;
    peak >> kb;
    return {s, kb};
}

// The rule as the text gives it: get_line, the literal mask, put_line, line by line.
double literal_pass(const fs::path& dir) {
    testutil::InDirectory in(dir);
    const auto start = std::chrono::steady_clock::now();
    const long n = records::line_count("wall.dat");
    for (long i = 1; i <= n; ++i) {
        std::string line = records::get_line("wall.dat", i);
        if (mask_profanity_literal(std::span<char>(line.data(), line.size())))
            records::put_line("wall.dat", i, line);
    }
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--pass") return pass_only();
    const std::vector<std::string> lines = make_lines();
    long fast_changed = 0, literal_changed = 0;
    std::vector<std::string> fast_out, literal_out;
    const double literal_s =
        time_function(lines, mask_profanity_literal, literal_changed, literal_out);
    const double fast_s = time_function(lines, mask_profanity, fast_changed, fast_out);
    std::printf(
        "filter function, %ld lines: as written %.3f s, filter %.3f s (%.1fx), %ld lines changed, "
        "results %s\n",
        line_count, literal_s, fast_s, literal_s / fast_s, fast_changed,
        fast_out == literal_out && fast_changed == literal_changed ? "identical" : "DIFFERENT");

    testutil::TempDir work;
    const fs::path fast_dir = work / "fast", literal_dir = work / "literal";
    fs::create_directory(fast_dir);
    fs::create_directory(literal_dir);
    {
        std::ofstream out(work / "wall.master", std::ios::binary);
        for (const std::string& line : lines) out << line;
    }
    std::vector<double> reads, passes;
    long rss = 0;
    for (int run = 0; run < 5; ++run) {
        fs::copy_file(work / "wall.master", fast_dir / "wall.dat",
                      fs::copy_options::overwrite_existing);
        reads.push_back(plain_read(fast_dir / "wall.dat"));
        PassRun p = filter_pass(fast_dir);
        passes.push_back(p.seconds);
        rss = std::max(rss, p.max_rss_kb);
    }
    std::sort(reads.begin(), reads.end());
    std::sort(passes.begin(), passes.end());
    fs::copy_file(work / "wall.master", literal_dir / "wall.dat",
                  fs::copy_options::overwrite_existing);
    const double literal_pass_s = literal_pass(literal_dir);
    const bool same =
        testutil::read_file(fast_dir / "wall.dat") == testutil::read_file(literal_dir / "wall.dat");
    std::printf(
        "F pass, wall.dat of %ld lines (%ju MiB), medians of 5: plain read %.3f s, "
        "pass %.3f s (%.2fx), peak %ld KB; literal per-line pass %.3f s; bytes %s\n",
        line_count, static_cast<uintmax_t>(fs::file_size(work / "wall.master") >> 20), reads[2],
        passes[2], passes[2] / reads[2], rss, literal_pass_s, same ? "identical" : "DIFFERENT");
    return 0;
}
