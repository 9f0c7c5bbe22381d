// The debug log of the three built programs: ORVANE_DEBUG_LOG=FILE appends one line per event,
// "TIME PROGRAM PID KIND DETAIL"; unset it costs no system call; a log the link rule refuses
// leaves the program running without it.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/character.h"
#include "records/monster.h"
#include "util/file_watch.h"
#include "util/lock_holder.h"
#include "util/mail_records.h"
#include "util/morvakia_support.h"
#include "util/pty.h"
#include "util/record_layouts.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testutil::read_file;
using testutil::write_file;

const std::string caretaker = ORVANE_BIN_DIR "/caretaker";
const std::string morvakia = ORVANE_BIN_DIR "/morvakia";
const std::string tidyup = ORVANE_BIN_DIR "/tidyup";

struct Line {
    std::string program;
    std::string pid;
    std::string kind;
    std::string detail;
};

// The lines of a log; a line not of the form fails the test.
std::vector<Line> lines_of(const fs::path& log) {
    // Local time to the millisecond with the offset from UTC, as ISO 8601 writes it.
    static const std::regex form(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d (\S+) (\d+) )"
        R"((key|draw|open|lock|rewrite) (.*))");
    std::vector<Line> lines;
    std::istringstream in(read_file(log));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, form)) {
            ADD_FAILURE() << "not a log line: " << text;
            continue;
        }
        lines.push_back({m[1], m[2], m[3], m[4]});
    }
    return lines;
}

bool has(const std::vector<Line>& lines, const std::string& kind, const std::string& detail) {
    for (const Line& l : lines)
        if (l.kind == kind && l.detail == detail) return true;
    return false;
}

bool has_match(const std::vector<Line>& lines, const std::string& kind, const std::regex& detail) {
    for (const Line& l : lines)
        if (l.kind == kind && std::regex_match(l.detail, detail)) return true;
    return false;
}

std::string all_of(const fs::path& log) {
    return fs::exists(log) ? read_file(log) : "(no log)";
}

// Waits until the log holds `text`, or the deadline passes.
bool log_holds(const fs::path& log, const std::string& text, std::chrono::seconds within) {
    return testutil::file_comes_to_hold(log, text, static_cast<double>(within.count()));
}

// ORVANE_DEBUG_LOG set for the runs of one test, unset after.
class LogSetting {
  public:
    explicit LogSetting(const std::string& value) { setenv("ORVANE_DEBUG_LOG", value.c_str(), 1); }
    ~LogSetting() { unsetenv("ORVANE_DEBUG_LOG"); }
    LogSetting(const LogSetting&) = delete;
    LogSetting& operator=(const LogSetting&) = delete;
};

// mail.dat of a message to keep and one without a sender, which the pack drops.
const std::string unpacked_mail =
    testutil::mail_record("BOB", "ANN", 'a') + testutil::mail_record("BOB", "", 'b');
const std::string packed_mail = testutil::mail_record("BOB", "ANN", 'a');

TEST(DebugLog, TidyupLogsItsOpensLocksAndRewritesAndAppends) {
    testutil::TempDir dir, logs;
    write_file(dir / "mail.dat", unpacked_mail);
    const fs::path log = logs / "debug.log";
    const LogSetting setting(log.string());
    const auto first = testutil::run_program({tidyup}, dir.path());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
    const auto once = lines_of(log);
    ASSERT_FALSE(once.empty());
    for (const Line& l : once) {
        EXPECT_EQ(l.program, "tidyup");
        EXPECT_EQ(l.pid, once[0].pid);
    }
    EXPECT_TRUE(has(once, "open", "mail.dat")) << all_of(log);
    EXPECT_TRUE(has_match(once, "lock", std::regex(R"(mail\.dat waited \d+ ms)"))) << all_of(log);
    EXPECT_TRUE(has(once, "rewrite", "mail.dat")) << all_of(log);

    // A second run appends: the first run's lines stay, the new ones follow with their pid.
    const std::string before = read_file(log);
    const auto second = testutil::run_program({tidyup}, dir.path());
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string after = read_file(log);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    const auto twice = lines_of(log);
    EXPECT_NE(twice.back().pid, once[0].pid);
}

// A lock another program holds: the wait is logged when it begins, and the lock when it is
// had, with the time waited.
TEST(DebugLog, ALockWaitIsLoggedAsItBeginsAndWhenTheLockIsHad) {
    testutil::TempDir dir, logs;
    write_file(dir / "mail.dat", unpacked_mail);
    const fs::path log = logs / "debug.log";
    const LogSetting setting(log.string());
    testutil::LockHolder holder(dir / "mail.dat");
    testutil::RunResult r;
    std::thread run([&] { r = testutil::run_program({tidyup}, dir.path()); });
    const bool waiting = log_holds(log, " lock mail.dat held by another: waiting\n", 10s);
    holder.release();
    run.join();
    ASSERT_TRUE(waiting) << all_of(log);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = read_file(log);
    static const std::regex had(R"(lock mail\.dat waited (\d+) ms\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, had)) << text;
    EXPECT_GT(static_cast<std::size_t>(m.position(0)), text.find("held by another"));
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
}

// caretaker on a terminal: its screens drawn with their byte counts, the files it opens, and
// each key as decoded: a lone ESC written "\033", a cursor key by its name, a control key
// escaped.
TEST(DebugLog, CaretakerLogsDrawsOpensAndKeysEscaped) {
    testutil::TempDir dir, logs;
    testutil::copy_installation_files(dir.path());
    const fs::path log = logs / "debug.log";
    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = {caretaker};
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm", "ORVANE_ESCAPE_MS=50",
                   "ORVANE_DEBUG_LOG=" + log.string()};
    testutil::PtyProcess p(options);
    ASSERT_TRUE(log_holds(log, " draw ", 5s)) << all_of(log);
    p.write("\x1b");
    ASSERT_TRUE(log_holds(log, " key \\033\n", 5s)) << all_of(log);
    p.write("\x1b[A");
    ASSERT_TRUE(log_holds(log, " key <up>\n", 5s)) << all_of(log);
    p.write("\x01");
    ASSERT_TRUE(log_holds(log, " key \\001\n", 5s)) << all_of(log);
    p.close_master();
    ASSERT_TRUE(p.wait(5s));
    EXPECT_EQ(p.stderr_text(), "");
    const auto lines = lines_of(log);
    for (const Line& l : lines) {
        EXPECT_EQ(l.program, "caretaker");
        EXPECT_EQ(l.pid, std::to_string(p.pid()));
    }
    EXPECT_TRUE(has(lines, "open", "menu1.ans")) << all_of(log);
    EXPECT_TRUE(has_match(lines, "draw", std::regex(R"([1-9]\d*)"))) << all_of(log);
    // The three keys, each on a line of its own and in the order sent.
    std::vector<std::string> keys;
    for (const Line& l : lines)
        if (l.kind == "key") keys.push_back(l.detail);
    EXPECT_EQ(keys, (std::vector<std::string>{"\\033", "<up>", "\\001"}));
}

// morvakia on a caller's line: the hand-off files opened, pl2.dat rewritten, the offer drawn,
// the caller's key logged.
TEST(DebugLog, MorvakiaLogsTheVisit) {
    testutil::TempDir dir, logs;
    testutil::copy_installation_files(dir.path());
    const records::Character alice = testutil::sample_character("ALICE");
    write_file(dir / "player.dat", testutil::character_bytes(alice));
    write_file(dir / "pltoigm.dat", "ALICE\r\n");
    records::Monster m;
    m.name = "Zorgblatt";
    write_file(dir / "emonster.dat", testutil::monster_bytes(m));
    const fs::path log = logs / "debug.log";
    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = {morvakia};
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm", "ORVANE_DEBUG_LOG=" + log.string()};
    testutil::PtyProcess p(options);
    ASSERT_TRUE(p.read_until("accept the mission", 5s)) << p.output();
    p.write("\x1b[B");
    ASSERT_TRUE(log_holds(log, " key <down>\n", 5s)) << all_of(log);
    p.close_master();  // the caller hangs up
    ASSERT_TRUE(p.wait(5s));
    EXPECT_EQ(p.stderr_text(), "");
    const auto lines = lines_of(log);
    for (const Line& l : lines) {
        EXPECT_EQ(l.program, "morvakia");
        EXPECT_EQ(l.pid, std::to_string(p.pid()));
    }
    for (const char* name : {"pltoigm.dat", "player.dat", "d01.map", "ca.ans"})
        EXPECT_TRUE(has(lines, "open", name)) << name << "\n" << all_of(log);
    EXPECT_TRUE(has(lines, "rewrite", "pl2.dat")) << all_of(log);
    EXPECT_TRUE(has_match(lines, "lock", std::regex(R"(pl2\.dat waited \d+ ms)"))) << all_of(log);
    EXPECT_TRUE(has_match(lines, "draw", std::regex(R"([1-9]\d*)"))) << all_of(log);
}

// What strace saw of a run of tidyup in a directory of its own, which holds mail.dat and an
// empty debug.log.
std::string trace_of_a_run(const fs::path& trace) {
    const testutil::TempDir dir;
    write_file(dir / "mail.dat", unpacked_mail);
    write_file(dir / "debug.log", "");
    const auto r =
        testutil::run_program({"strace", "-qq", "-o", trace.string(), tidyup}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
    return read_file(trace);
}

// The names of the calls of a trace, in their order, leaving out those of the log: the calls
// that name debug.log or take the descriptor it was opened as, and getpid (for its lines).
// `files` leaves out the memory calls too, which the sanitizers' allocator makes for the
// log's lines.
struct Calls {
    std::vector<std::string> others;
    std::vector<std::string> files;
    int log_writes = 0;
};
Calls calls_but_the_logs(const std::string& trace) {
    static const std::regex log_open(R"(^openat\(AT_FDCWD, "debug\.log", .*\) = (\d+)$)");
    std::string log_fd = "none";
    Calls calls;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, log_open)) log_fd = m[1];
        const std::string call = line.substr(0, line.find('('));
        const std::string first =
            line.substr(call.size() + 1, line.find_first_of(",)") - call.size() - 1);
        if (first == log_fd && call == "write") ++calls.log_writes;
        if (line.find("\"debug.log\"") != std::string::npos || first == log_fd || call == "getpid")
            continue;
        calls.others.push_back(call);
        if (call != "mmap" && call != "munmap" && call != "mprotect" && call != "madvise" &&
            call != "brk")
            calls.files.push_back(call);
    }
    return calls;
}

// Unset or empty, the setting costs nothing: the same calls, one for one. Set, the only calls
// added are the log's own: its open and its writes.
TEST(DebugLog, AddsNoSystemCallButItsOwn) {
    if (const std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    testutil::TempDir logs;
    unsetenv("ORVANE_DEBUG_LOG");
    const std::string unset = trace_of_a_run(logs / "unset");
    std::string empty, set;
    {
        const LogSetting setting("");
        empty = trace_of_a_run(logs / "empty");
    }
    {
        const LogSetting setting("debug.log");
        set = trace_of_a_run(logs / "set");
    }
    EXPECT_EQ(unset.find("debug.log"), std::string::npos);
    EXPECT_EQ(empty.find("debug.log"), std::string::npos);
    const auto calls = calls_but_the_logs(unset);
    EXPECT_EQ(calls.others, calls_but_the_logs(empty).others);
    const auto logged = calls_but_the_logs(set);
    EXPECT_EQ(calls.files, logged.files);
    EXPECT_GT(logged.log_writes, 0) << set;
}

// A log that cannot be opened: caretaker and tidyup say so in one line on stderr at the start
// and run on; morvakia, whose stderr is the caller's screen, says nothing.
TEST(DebugLog, ALogThatCannotBeOpenedIsToldOnceAndTheRunGoesOn) {
    testutil::TempDir dir, logs;
    const std::string missing = (logs / "no such dir" / "debug.log").string();
    const LogSetting setting(missing);
    write_file(dir / "mail.dat", unpacked_mail);
    const std::string told = "ORVANE_DEBUG_LOG: " + missing +
                             ": No such file or directory; running without a debug log\n";
    const auto t = testutil::run_program({tidyup}, dir.path());
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.err, "tidyup: " + told);
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);

    testutil::copy_installation_files(dir.path());
    const auto c = testutil::run_program({caretaker, "--check"}, dir.path());
    EXPECT_EQ(c.err.substr(0, c.err.find('\n') + 1), "caretaker: " + told);
    EXPECT_EQ(c.err.find(told, told.size()), std::string::npos) << c.err;  // once

    // Without the hand-off file the module ends with its own message only.
    const auto m = testutil::run_program({morvakia}, dir.path());
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, "morvakia: pltoigm.dat: No such file or directory\n");
    EXPECT_FALSE(fs::exists(logs / "no such dir"));
}

// A log on a full disk: its lines are lost, and the run is as without the log.
TEST(DebugLog, AFullDiskUnderTheLogChangesNothingInTheRun) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("mounting a small tmpfs needs root");
    testutil::TempDir dir, logs;
    if (mount("tmpfs", logs.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        SKIP_OR_FAIL_UNDER_CI(std::string("cannot mount a tmpfs here: ") + strerror(errno));
    write_file(logs / "debug.log", "");
    write_file(logs / "filler", std::string(64 * 1024, 'f'));
    write_file(dir / "mail.dat", unpacked_mail);
    {
        const LogSetting setting((logs / "debug.log").string());
        const auto r = testutil::run_program({tidyup}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
    EXPECT_EQ(fs::file_size(logs / "debug.log"), 0u);
    umount(logs.path().c_str());
}

// Run as root, a log named through another user's link is refused by the link rule: root
// must not append to a file a user points it at. The run goes on without the log (it is only
// a help; the maintenance must not stop for it), and the file at the link's end is untouched.
TEST(DebugLog, RootRefusesALogThroughAnotherUsersLink) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("needs root");
    testutil::TempDir dir, logs;
    const fs::path target = logs / "root-only";
    write_file(target, "root's own\n");
    const fs::path link = logs / "debug.log";
    fs::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    write_file(dir / "mail.dat", unpacked_mail);
    const LogSetting setting(link.string());
    const auto r = testutil::run_program({tidyup}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tidyup: ORVANE_DEBUG_LOG: " + link.string() +
                         ": refused: a link owned by another user; running without a debug log\n");
    EXPECT_EQ(read_file(target), "root's own\n");
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
}

}  // namespace
