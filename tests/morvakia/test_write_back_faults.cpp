// pl2.dat handed back through the scratch file pl2.tmp, cut short (SIGKILL) or failing (ENOSPC,
// EIO) at every system call, through strace: a reader finds the old file or the new one, never
// a 0-byte or torn pl2.dat, and no pl2.dat at all where there was none. The flush order of a
// clean run; and the in-place write, flushed, where the file's owner cannot be kept.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "records/fault_support.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

const std::string probe = ORVANE_BIN_DIR "/write_back_probe";

const std::vector<std::string> calls = {"openat", "read",       "write",      "fsync",
                                        "close",  "rename",     "fchmod",     "unlink",
                                        "lstat",  "newfstatat", "getdents64", "fcntl"};

// Record 1 as the probe writes it: the Name ALICE at offset 25, 1234 gold at offset 69,
// Status 0 at offset 201, the other texts blank and the other numbers 0.
std::string alice() {
    std::string r(205, '\0');
    for (auto [at, width] : {std::pair{0, 25}, {25, 25}, {54, 15}, {157, 20}})
        r.replace(at, width, std::string(width, ' '));
    r.replace(25, 5, "ALICE");
    r.replace(69, 4, std::string("\xD2\x04\x00\x00", 4));  // 1234
    return r;
}

const std::string later = std::string(205, 'y') + "tail";

// The probe hands ALICE back into a pl2.dat of two records and a partial tail.
faults::RewriteCase hand_back() {
    faults::RewriteCase c;
    c.command = {probe, "ALICE", "1234"};
    c.program = "write_back_probe";
    c.file = "pl2.dat";
    c.scratch = "pl2.tmp";
    c.old_bytes = std::string(205, 'x') + later;
    c.new_bytes = alice() + later;
    return c;
}

TEST(WriteBackFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const int points = faults::run_matrix(hand_back(), calls);
    std::cout << points << " fault points\n";
}

// With no pl2.dat before, none is made until the whole new file is renamed into place.
TEST(WriteBackFaults, NoReturnFileOrTheWholeOneAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::RewriteCase c;
    c.command = {probe, "ALICE", "1234"};
    c.file = "unrelated.dat";  // the counting run's marker file; pl2.dat is missing
    const auto counts = faults::count_calls(c, calls);
    int points = 0;
    for (const std::string& call : calls) {
        const auto it = counts.find(call);
        if (it == counts.end()) continue;
        for (const char* mode : {"SIGKILL", "ENOSPC", "EIO"}) {
            for (int k = it->second.skip + 1; k <= it->second.total; ++k, ++points) {
                SCOPED_TRACE(call + " #" + std::to_string(k) + " " + mode);
                testutil::TempDir dir, logs;
                const std::string action = std::string(mode) == "SIGKILL"
                                               ? "signal=SIGKILL"
                                               : std::string("error=") + mode;
                std::vector<std::string> argv = {
                    "strace",
                    "-o",
                    (logs / "log").string(),
                    "-e",
                    "trace=" + call,
                    "-e",
                    "inject=" + call + ":" + action + ":when=" + std::to_string(k)};
                argv.insert(argv.end(), c.command.begin(), c.command.end());
                const auto r = testutil::run_program(argv, dir.path());
                if (fs::exists(dir / "pl2.dat")) {
                    EXPECT_EQ(read_file(dir / "pl2.dat"), alice()) << "a 0-byte or torn pl2.dat";
                }
                if (r.status == 1) {
                    EXPECT_EQ(r.err.rfind("write_back_probe: ", 0), 0u) << r.err;
                    EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
                }
                if (r.status != 0) {
                    EXPECT_EQ(testutil::run_program(c.command, dir.path()).status, 0);
                    EXPECT_EQ(read_file(dir / "pl2.dat"), alice());
                    EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
                }
            }
        }
    }
    EXPECT_GT(points, 0);
    std::cout << points << " fault points\n";
}

// The index of the first line from `from` on that starts with `start` and holds `part`, or -1.
long find_line(const std::vector<std::string>& lines, std::size_t from, const std::string& start,
               const std::string& part) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0 && lines[i].find(part) != std::string::npos)
            return static_cast<long>(i);
    return -1;
}

// The flush order of one hand-back, and of whole visits of each kind: pl2.dat is written as
// loaded, then once per change, so a decline renames once; a death, whose end writes the record
// the death check wrote, twice. Each rewrite flushes the new file and then the directory.
TEST(WriteBackFaults, NewFileFlushedBeforeTheRenameAndTheDirectoryAfter) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::expect_flush_order(hand_back());

    // The probe's character: ALICE, 1234 gold, combat factor 1, Level 1, Weapon 1, strength
    // -100, defense 6, Hit Points 20, Life Pts 15, Moves 10; the rest blank or 0.
    const auto record = [](std::initializer_list<std::pair<int, std::int32_t>> changes) {
        std::string r = alice();
        auto put = [&r](int at, std::int32_t v) {
            for (int i = 0; i < 4; ++i)
                r[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        for (auto [at, v] : {std::pair{50, 1},
                             {77, 1},
                             {81, 1},
                             {85, -100},
                             {101, 6},
                             {113, 20},
                             {125, 15},
                             {189, 10}})
            put(at, v);
        for (auto [at, v] : changes) put(at, v);
        return r;
    };
    struct Kind {
        const char* kind;
        std::string back;  // record 1 at the end; Gold 69, Experience 73, Life 125, Moves 189
        int renames, flushes;
    };
    const Kind kinds[] = {
        {"decline", record({}), 1, 2},
        {"win", record({{69, 1234 + 1001}, {189, 8}}), 2, 4},
        {"leave", record({{69, 0}, {189, 8}}), 2, 4},
        // The news line's append is flushed too.
        {"death", record({{69, 0}, {189, 0}, {125, -6}}), 2, 5},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        faults::RewriteCase c = hand_back();
        c.command = {probe, "--visit", k.kind};
        c.new_bytes = k.back + later;
        std::vector<std::string> lines;
        faults::expect_flush_order(c, &lines);
        int renames = 0, flushes = 0;
        for (const std::string& line : lines) {
            if (line.starts_with("rename") && line.find("\"pl2.tmp\"") != std::string::npos)
                ++renames;
            if (line.starts_with("fsync(") || line.starts_with("fdatasync(")) ++flushes;
        }
        EXPECT_EQ(renames, k.renames);
        EXPECT_EQ(flushes, k.flushes);
    }
}

// A node running as another user of the file's group cannot give a new file the owner: the
// record goes into the file in place, in one write, and is flushed; the file stays its owner's.
TEST(WriteBackFaults, FileOfAnotherUserOfTheGroupIsWrittenInPlaceAndFlushed) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("giving files to other users needs root");
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const uid_t owner = 65534, node = 65533;
    const gid_t group = 65534;
    testutil::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    write_file(dir / "pl2.dat", std::string(205, 'x') + later);
    ASSERT_EQ(::chown((dir / "pl2.dat").c_str(), owner, group), 0);
    ::chmod((dir / "pl2.dat").c_str(), 0664);
    testutil::TempDir logs;
    ::chmod(logs.path().c_str(), 0777);
    const std::string log = (logs / "log").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
            setuid(node) != 0)
            _exit(126);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak checker cannot work under strace
        execlp("strace", "strace", "-y", "-o", log.c_str(), "-e",
               "trace=pwrite64,write,fdatasync,fsync,rename", probe.c_str(), "ALICE", "1234",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(dir / "pl2.dat"), alice() + later);
    struct stat st;
    ASSERT_EQ(::stat((dir / "pl2.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
    const auto lines = faults::log_lines(log);
    const long written = find_line(lines, 0, "pwrite64(", "/pl2.dat>");
    ASSERT_GE(written, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(written)].substr(
                  lines[static_cast<std::size_t>(written)].size() - 6),
              " = 205");
    EXPECT_GE(find_line(lines, static_cast<std::size_t>(written), "fdatasync(", "/pl2.dat>"), 0)
        << "not flushed after the write";
    EXPECT_EQ(find_line(lines, 0, "rename(", ""), -1);
}

}  // namespace
