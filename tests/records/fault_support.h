// The fault matrix for whole-file rewrites: for each
// system call and each of its occurrences k in the program's own work, strace stops the
// program there (SIGKILL) or makes the call fail (ENOSPC, EIO), and the directory is checked:
// the old file or the new one, never less; a failure reported as "PROGRAM: FILE: REASON" with
// the original untouched and no scratch file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace faults {

namespace fs = std::filesystem;

using testutil::run_program;
using testutil::RunResult;

// Empty when strace can trace here; otherwise why not, for SKIP_OR_FAIL_UNDER_CI.
inline std::string strace_unusable() {
    testutil::TempDir dir;
    RunResult r = run_program({"strace", "-o", (dir / "log").string(), "true"}, dir.path());
    if (r.status == 127)
        return "strace is not installed; install it (the CI installs it) to run the fault tests";
    if (r.status != 0) return "strace cannot trace here: " + r.err;
    return "";
}

// The regular files of `dir`, by name, with their contents.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = testutil::read_file(e.path());
    return files;
}

struct RewriteCase {
    std::vector<std::string> command;  // the program and its arguments
    std::string program;               // prefix of its error messages
    std::string file;                  // the file rewritten
    std::string scratch;               // its scratch file
    std::string old_bytes;             // the file before
    std::string new_bytes;             // the file after a successful run
    // Fills a fresh directory; the file rewritten is written by the matrix itself.
    std::function<void(const fs::path&)> setup = [](const fs::path&) {};
    // Files other than `file` and `scratch` that a run may leave (today's day file).
    std::set<std::string> others;
};

struct Occurrences {
    int skip = 0;   // occurrences before the program's own work (the loader, the C library)
    int total = 0;  // all occurrences in a clean run
};

inline std::vector<std::string> log_lines(const fs::path& log) {
    std::vector<std::string> lines;
    std::istringstream in(testutil::read_file(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts the calls of a clean traced run. The program's own work starts at its first open of a
// name relative to the current directory; everything before is the loader's and the library's.
inline std::map<std::string, Occurrences> count_calls(const RewriteCase& c,
                                                      const std::vector<std::string>& calls) {
    testutil::TempDir dir, logs;
    c.setup(dir.path());
    testutil::write_file(dir / c.file, c.old_bytes);
    std::string set;
    for (const auto& s : calls) set += (set.empty() ? "" : ",") + s;
    std::vector<std::string> argv = {"strace", "-o", (logs / "log").string(), "-e", "trace=" + set};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    RunResult r = run_program(argv, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, Occurrences> counts;
    bool started = false;
    for (const std::string& line : log_lines(logs / "log")) {
        if (line.rfind("openat(AT_FDCWD, \"", 0) == 0 && line[18] != '/') started = true;
        std::string name = line.substr(0, line.find('('));
        if (!counts.count(name) && std::find(calls.begin(), calls.end(), name) == calls.end())
            continue;
        ++counts[name].total;
        if (!started) ++counts[name].skip;
    }
    return counts;
}

// The path strace -y shows for the first argument of a traced call, when that is a file
// descriptor: "fsync(4</d/tmail.tmp>) = 0" gives "/d/tmail.tmp"; otherwise "".
inline std::string first_fd_path(const std::string& line) {
    std::size_t at = line.find('(');
    if (at == std::string::npos) return "";
    std::size_t digits = line.find_first_not_of("0123456789", at + 1);
    if (digits == at + 1 || digits == std::string::npos || line[digits] != '<') return "";
    const std::size_t end = line.find('>', digits);
    return end == std::string::npos ? "" : line.substr(digits + 1, end - digits - 1);
}

// The paths strace -y shows for the scratch file `scratch` in the lines of a traced run (openat
// and linkat traced): its own name in `home`, and the file that was made without a name (or
// under a name of its own) and then linked to it.
inline std::set<std::string> scratch_paths(const std::vector<std::string>& lines,
                                           const std::string& home, const std::string& scratch) {
    std::set<std::string> paths = {home + "/" + scratch};
    std::map<std::string, std::string> opened;  // descriptor number -> its path
    for (const std::string& line : lines) {
        const std::size_t result = line.rfind(" = ");
        if (line.starts_with("openat(") && result != std::string::npos) {
            const std::string fd = line.substr(result + 3);
            const std::size_t lt = fd.find('<'), gt = fd.find('>');
            if (lt != std::string::npos && gt != std::string::npos)
                opened[fd.substr(0, lt)] = fd.substr(lt + 1, gt - lt - 1);
        }
        if (!line.starts_with("linkat(") || !line.ends_with(" = 0") ||
            line.find("\"" + scratch + "\"") == std::string::npos)
            continue;
        const std::string proc = "\"/proc/self/fd/";
        if (const std::size_t at = line.find(proc); at != std::string::npos) {
            const std::size_t from = at + proc.size();
            paths.insert(opened[line.substr(from, line.find('"', from) - from)]);
        } else if (line.find(", \"\",") != std::string::npos) {
            paths.insert(first_fd_path(line));  // linked by its descriptor
        } else {
            const std::size_t open_quote = line.find('"');
            const std::size_t close_quote = line.find('"', open_quote + 1);
            paths.insert(home + "/" + line.substr(open_quote + 1, close_quote - open_quote - 1));
        }
    }
    return paths;
}

// The order of the durable writes in a clean run: the scratch file's last write, then its
// flush (fsync or fdatasync), then the rename over the file, then the flush of the directory
// that holds them. Without the first flush a power cut after the rename can leave an empty
// or short file in place of the old one; without the second the rename itself can be lost.
// The strace lines of the run go to `trace` when it is given.
inline void expect_flush_order(const RewriteCase& c, std::vector<std::string>* trace = nullptr) {
    testutil::TempDir dir, logs;
    c.setup(dir.path());
    testutil::write_file(dir / c.file, c.old_bytes);
    std::vector<std::string> argv = {
        "strace",
        "-y",
        "-o",
        (logs / "log").string(),
        "-e",
        "trace=openat,linkat,write,pwrite64,writev,pwritev,pwritev2,fsync,fdatasync,rename,"
        "renameat,renameat2"};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    RunResult r = run_program(argv, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(testutil::read_file(dir / c.file), c.new_bytes);

    const std::string home = fs::canonical(dir.path()).string();
    const std::vector<std::string> lines = log_lines(logs / "log");
    if (trace) *trace = lines;
    const std::set<std::string> scratch = scratch_paths(lines, home, c.scratch);
    int last_write = -1, scratch_flush = -1, renamed = -1, directory_flush = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[i];
        const std::string call = line.substr(0, line.find('('));
        const std::string path = first_fd_path(line);
        const bool flush = call == "fsync" || call == "fdatasync";
        if (call.starts_with("rename") && line.find("\"" + c.scratch + "\"") != std::string::npos &&
            line.ends_with(" = 0")) {
            renamed = i;
            directory_flush = -1;
        } else if (renamed < 0 && scratch.count(path) && flush) {
            scratch_flush = i;
        } else if (renamed < 0 && scratch.count(path) && call.find("write") != std::string::npos) {
            last_write = i;
        } else if (renamed >= 0 && directory_flush < 0 && path == home && flush) {
            directory_flush = i;
        }
    }
    const std::string trace = testutil::read_file(logs / "log");
    ASSERT_GE(renamed, 0) << "no rename of " << c.scratch << " over " << c.file << "\n" << trace;
    ASSERT_GE(last_write, 0) << "no write to " << c.scratch << "\n" << trace;
    EXPECT_GT(scratch_flush, last_write)
        << c.scratch << " is not flushed after its last write and before the rename\n"
        << trace;
    EXPECT_GT(directory_flush, renamed) << "the directory is not flushed after the rename\n"
                                        << trace;
}

inline std::string reason(const char* mode) {
    if (std::string(mode) == "ENOSPC") return strerror(ENOSPC);
    return strerror(EIO);
}

// One injected run: `mode` is "SIGKILL", "ENOSPC" or "EIO". Returns false when occurrence k
// was never reached.
inline bool inject_once(const RewriteCase& c, const std::string& call, int k,
                        const std::string& mode) {
    const std::string journal = "changes.log";
    SCOPED_TRACE(call + " #" + std::to_string(k) + " " + mode);
    testutil::TempDir dir, logs;
    c.setup(dir.path());
    testutil::write_file(dir / c.file, c.old_bytes);
    const std::string action = mode == "SIGKILL" ? "signal=SIGKILL" : "error=" + mode;
    const std::string log = (logs / "log").string();
    std::vector<std::string> argv = {
        "strace",
        "-o",
        log,
        "-e",
        "trace=" + call + ",rename",
        "-e",
        "inject=" + call + ":" + action + ":when=" + std::to_string(k)};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    RunResult r = run_program(argv, dir.path());
    // Under the sanitizers their runtime makes calls of its own (writes to a pipe that probe
    // memory); a failure there stops the runtime's check, not the program: no point of ours.
    if (r.err.find("SanitizerTool: CHECK failed") != std::string::npos) return true;

    const std::string trace = testutil::read_file(log);
    const bool killed = trace.find("+++ killed by SIGKILL") != std::string::npos;
    const bool injected = killed || trace.find("(INJECTED)") != std::string::npos;
    // Where the rename stands: not yet reached, done, or cut at its entry (either outcome).
    bool renamed = false, maybe_renamed = false;
    for (const std::string& line : log_lines(log)) {
        if (line.rfind("rename(", 0) != 0) continue;
        if (line.ends_with(" = 0")) renamed = true;
        if (line.ends_with(" = ?")) maybe_renamed = true;
    }

    auto files = snapshot(dir.path());
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(name == c.file || name == c.scratch || c.others.count(name) ||
                    name == journal || name == "changes.d")
            << name;
    EXPECT_TRUE(files.count(c.file)) << "the file is gone";
    const std::string now = files[c.file];
    // The change journal, where the program keeps one: whole lines only, and a line only
    // for a change that was made.
    if (files.count(journal)) {
        const std::string& lines = files[journal];
        EXPECT_TRUE(lines.empty() || lines.back() == '\n') << "a torn journal line: " << lines;
        if (!lines.empty()) {
            EXPECT_EQ(now, c.new_bytes) << "journaled before the change was made";
        }
    }
    // A fault in the journal (or in keeping the old file) leaves the change made, and says so.
    const bool journal_fault = r.status == 0 && injected &&
                               r.err.find("changes are not being recorded: ") != std::string::npos;
    EXPECT_TRUE(now == c.old_bytes || now == c.new_bytes) << "neither the old nor the new file";
    if (!renamed && !maybe_renamed) {
        EXPECT_EQ(now, c.old_bytes) << "replaced before the rename";
    }
    if (renamed) {
        EXPECT_EQ(now, c.new_bytes);
    }

    if (mode == "SIGKILL") {
        if (!injected) {
            EXPECT_EQ(r.status, 0) << r.err;
            return false;
        }
        // The next run finishes the job, whatever the killed one left behind.
        RunResult again = run_program(c.command, dir.path());
        EXPECT_EQ(again.status, 0) << again.err;
        auto after = snapshot(dir.path());
        EXPECT_EQ(after[c.file], c.new_bytes);
        EXPECT_FALSE(after.count(c.scratch)) << "scratch file left by the second run";
        return true;
    }
    EXPECT_FALSE(files.count(c.scratch)) << "scratch file left";
    if (r.status == 0) {
        // Only a failed stat (the name is then looked up by listing) or the close of a
        // directory listing may be shrugged off; the result must then be whole.
        EXPECT_TRUE(!injected || call == "close" || call == "newfstatat" || journal_fault)
            << "failure of " << call << " not reported";
        EXPECT_EQ(now, c.new_bytes);
    } else {
        EXPECT_EQ(r.status, 1) << r.err << (r.signal ? strsignal(r.signal) : "");
        const std::string prefix = c.program + ": ";
        const std::string suffix = ": " + reason(mode.c_str()) + "\n";
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_TRUE(r.err.size() > suffix.size() &&
                    r.err.compare(r.err.size() - suffix.size(), suffix.size(), suffix) == 0)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    return injected;
}

// Every occurrence of every call in `calls`, in each mode. Checks that each of the calls that
// make the rewrite (open, write, fsync, close, rename) was reached, so a trace that no longer
// parses cannot pass for a clean matrix; returns the number of points injected.
inline int run_matrix(const RewriteCase& c, const std::vector<std::string>& calls) {
    const auto counts = count_calls(c, calls);
    int points = 0;
    for (const std::string& call : calls) {
        auto it = counts.find(call);
        int injected = 0;
        if (it != counts.end())
            for (const char* mode : {"SIGKILL", "ENOSPC", "EIO"})
                for (int k = it->second.skip + 1; k <= it->second.total; ++k, ++injected)
                    if (!inject_once(c, call, k, mode)) break;
        for (const char* needed : {"openat", "write", "fsync", "close", "rename"})
            if (call == needed) {
                EXPECT_GT(injected, 0) << call << " never injected";
            }
        points += injected;
    }
    return points;
}

}  // namespace faults
