#include "util/key_storm.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "util/pty.h"
#include "util/temp_dir.h"

namespace testutil {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One random key, or a few bytes that make one: mostly what the screens answer to, then
// cursor keys, line editing and any byte at all. Ctrl-C, Ctrl-\ and Ctrl-Z are left out
// unless the program takes them as keys: otherwise they are the terminal's signals.
std::string random_key(std::mt19937& random, bool control_keys) {
    static const std::string hot = "2468VIDPSRETMNWQXYNAFDCS";
    static const char* sequences[] = {"\x1b[A", "\x1b[B",    "\x1b[C",  "\x1b[D", "\x1bOA",
                                      "\x1bOB", "\x1b[1;5C", "\x1b[3~", "\r\n",   "\x1b"};
    const unsigned kind = random() % 100;
    if (kind < 30) return std::string(1, "2468"[random() % 4]);
    if (kind < 50) {
        char c = hot[random() % hot.size()];
        return std::string(1, random() % 2 ? c : static_cast<char>(std::tolower(c)));
    }
    if (kind < 62) return "\r";
    if (kind < 67) return random() % 2 ? "\x7f" : "\x08";
    if (kind < 75) return std::string(1, "0123456789"[random() % 10]);
    if (kind < 85) return sequences[random() % (sizeof sequences / sizeof *sequences)];
    if (control_keys && kind < 90) return std::string(1, "\x03\x1c\x1a"[random() % 3]);
    char b = static_cast<char>(random() % 256);
    if (!control_keys && (b == 3 || b == 0x1c || b == 0x1a)) b = 'x';
    return std::string(1, b);
}

// Reads until the program has been quiet for a moment; false if it never is (a hang or a
// flood of output).
bool settle(PtyProcess& p) {
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    std::size_t seen = p.output().size();
    while (std::chrono::steady_clock::now() < give_up) {
        p.read(25ms);
        if (p.output().size() == seen) return true;
        seen = p.output().size();
    }
    return false;
}

}  // namespace

std::map<std::string, std::size_t> game_files() {
    std::map<std::string, std::size_t> files = {
        {"player.dat", 205},  {"sysbunch.dat", 205}, {"pl2.dat", 205},    {"pltoigm.dat", 0},
        {"monster.dat", 240}, {"emonster.dat", 240}, {"mail.dat", 500},   {"rn.dat", 75},
        {"wall.dat", 75},     {"igmdata.dat", 75},   {"dundata.dat", 75}, {"sysop.dat", 0},
        {"menu1.ans", 0},     {"banner.ans", 0},     {"ca.ans", 0}};
    for (int d = 1; d <= 31; ++d) files[(d < 10 ? "0" : "") + std::to_string(d) + ".dat"] = 75;
    for (int m = 1; m <= 7; ++m) files["d0" + std::to_string(m) + ".map"] = 0;
    files["changes.log"] = 0;  // the change journal and the files it keeps
    files["changes.d"] = 0;
    return files;
}

StormResult run_key_storm(const KeyStorm& storm) {
    StormResult result;
    std::mt19937 random(storm.seed);
    auto fault = [&](const std::string& what) {
        result.faults.push_back("run " + std::to_string(result.runs) + ": " + what);
    };
    std::size_t sent = 0;
    while (sent < storm.keys && result.faults.size() < 5) {
        storm.before_start();
        PtyOptions options;
        options.cwd = storm.dir;
        options.argv = storm.argv;
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        auto p = std::make_unique<PtyProcess>(options);
        ++result.runs;
        // A program that takes the control keys as keys does so once its terminal is raw,
        // which it is before it shows anything: no key goes before the first screen.
        if (storm.control_keys) p->read_until("\x1b", 5s);
        std::optional<int> status;
        const std::size_t end_of_run = std::min(storm.keys, sent + storm.keys_per_run);
        while (sent < end_of_run && !status) {
            std::string chunk;
            for (int i = 0; i < 40 && sent < end_of_run; ++i, ++sent)
                chunk += random_key(random, storm.control_keys);
            p->write(chunk);
            if (!settle(*p)) fault("no rest after a burst of keys (hung or flooding)");
            status = p->wait(0ms);
        }
        const bool stopped = !status;
        if (stopped) {
            p->signal(SIGTERM);  // the end of the run
            status = p->wait(3s);
            if (!status) {
                fault("still running after SIGTERM");
                continue;
            }
        }
        if (WIFSIGNALED(*status) && !(stopped && WTERMSIG(*status) == SIGTERM))
            fault(std::string("died of ") + strsignal(WTERMSIG(*status)));
        if (WIFEXITED(*status) && WEXITSTATUS(*status) != 0)
            fault("exit status " + std::to_string(WEXITSTATUS(*status)) + ": " + p->stderr_text());
        if (!same_settings(p->settings(), p->settings_before()))
            fault("terminal settings not restored");
        for (const auto& entry : fs::directory_iterator(storm.dir)) {
            std::string name = entry.path().filename();
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto known = storm.files.find(lower);
            if (known == storm.files.end()) {
                fault("left a file of its own: " + name);
            } else if (known->second && fs::file_size(entry.path()) % known->second != 0) {
                fault(name + " is not a whole number of records");
            } else if (lower == "changes.log") {
                const std::string journal = read_file(entry.path());
                if (!journal.empty() && journal.back() != '\n')
                    fault("changes.log ends in a torn line");
            }
        }
    }
    return result;
}

}  // namespace testutil
