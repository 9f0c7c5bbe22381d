// A name swapped for a link to a root-only file between the look at it and its open, with the
// program run as root: strace holds the program at the open of the name (-P NAME, a delay on
// entry), the test swaps the name in that pause, and the root-only file must come out
// untouched. Then what a hostile owner of the game directory can leave at a scratch name or
// link into it, and who owns the files root makes there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "files/file.h"
#include "files/testing/seams.h"
#include "records/fault_support.h"
#include "records/rewrite.h"
#include "records/testing/seams.h"
#include "util/mail_records.h"
#include "util/processes.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

const std::string probe = ORVANE_BIN_DIR "/record_probe";
const std::string tidyup_bin = ORVANE_BIN_DIR "/tidyup";
const std::string refused = "refused: a link owned by another user";

// The uid and gid of `nobody`, the board's user of these cases; nothing when there is none or
// the tests are not root.
std::optional<std::pair<uid_t, gid_t>> nobody() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* user = getpwnam("nobody");
    if (!user) return std::nullopt;
    return std::pair{user->pw_uid, user->pw_gid};
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct SwapCase {
    const char* what;
    std::vector<std::string> command;
    std::string file;
    std::string bytes;
    int open_number;  // which open of the name is held: the one that writes
};

TEST(SwappedNames, ALinkSwappedInBeforeTheOpenNeverReachesRootsFile) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody to own the link");
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const std::string players = std::string(205, 'a') + std::string(205, 'b');
    const std::string mail =
        testutil::mail_record("ANN", "BOB", 'a') + testutil::mail_record("", "CY", 'c');
    for (const SwapCase& c : {
             SwapCase{"tidyup's mail pack", {tidyup_bin}, "mail.dat", mail, 1},
             // The look for the record comes first, read only; the rewrite opens it again.
             SwapCase{"a character removal",
                      {probe, "remove", "player.dat", "2", "b"},
                      "player.dat",
                      players,
                      2},
             SwapCase{"a record written in place",
                      {probe, "put", "player.dat", "205", "1", "e"},
                      "player.dat",
                      players,
                      1},
             SwapCase{
                 "pl2.dat's record 1", {probe, "first", "pl2.dat", "e"}, "pl2.dat", players, 1},
         }) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir, vault, logs;
        const fs::path secret = vault / "secret";
        const std::string secret_bytes(2 * 500, 's');
        write_file(secret, secret_bytes);
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        struct stat before;
        ASSERT_EQ(stat(secret.c_str(), &before), 0);
        write_file(dir / c.file, c.bytes);
        // The board's user's link, ready to be renamed over the name.
        fs::create_symlink(secret, dir / "swap.lnk");
        ASSERT_EQ(lchown((dir / "swap.lnk").c_str(), user->first, user->second), 0);

        const fs::path log = logs / "trace";
        std::vector<std::string> argv = {
            "/usr/bin/strace",
            "-f",
            "-E",
            testutil::sanitizers_under_trace(),
            "-o",
            log.string(),
            "-P",
            c.file,
            "-e",
            "trace=openat",
            "-e",
            "inject=openat:delay_enter=2000000:when=" + std::to_string(c.open_number)};
        argv.insert(argv.end(), c.command.begin(), c.command.end());
        const pid_t pid = testutil::start_program(argv, dir.path(), logs / "out");
        // strace writes the call's entry before the delay: the program is held at that open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool held = false;
        while (!held && std::chrono::steady_clock::now() < deadline) {
            held = fs::exists(log) &&
                   count_of(read_file(log), "openat(") >= static_cast<std::size_t>(c.open_number);
            if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!held) kill(pid, SIGKILL);
        ASSERT_TRUE(held) << "status " << testutil::wait_program(pid) << read_file(logs / "out");
        fs::rename(dir / "swap.lnk", dir / c.file);
        const int status = testutil::wait_program(pid);
        const std::string trace = read_file(log), out = read_file(logs / "out");

        EXPECT_NE(trace.find("(DELAYED)"), std::string::npos) << trace;
        EXPECT_EQ(read_file(secret), secret_bytes);
        struct stat st;
        ASSERT_EQ(stat(secret.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, before.st_ino) << "replaced by a rename";
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(c.file + ": " + refused + "\n"), std::string::npos) << out;
        EXPECT_TRUE(fs::is_symlink(dir / c.file));
    }
}

// What a hostile owner of the game directory links into it: root refuses a file with more
// than one link unless the directory's owner owns it. The link is made by root (the kernel's
// protected_hardlinks would stop the board's user himself) in a directory then given to the
// board's user.
TEST(HardLinks, RootRefusesAHardLinkToAnotherUsersFile) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody to own the directory");
    struct Case {
        const char* what;
        uid_t file_owner;
        bool refused;
    };
    for (const Case& c :
         {Case{"root's file", 0, true}, Case{"the board's user's file", user->first, false}}) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir, vault;
        const fs::path secret = vault / "secret";
        const std::string secret_bytes(3 * 75, 's');
        write_file(secret, secret_bytes);
        ASSERT_EQ(chown(secret.c_str(), c.file_owner, 0), 0);
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        ASSERT_EQ(link(secret.c_str(), (dir / "04.dat").c_str()), 0);
        ASSERT_EQ(chown(dir.path().c_str(), user->first, user->second), 0);

        const testutil::RunResult put =
            testutil::run_program({probe, "put", "04.dat", "75", "1", "n"}, dir.path());
        const testutil::RunResult read =
            testutil::run_program({probe, "read", "04.dat", "75", "1"}, dir.path());
        if (c.refused) {
            const std::string error =
                "record_probe: 04.dat: refused: a hard link to a file of another user\n";
            EXPECT_EQ(put.status, 1);
            EXPECT_EQ(put.err, error);
            EXPECT_EQ(read.err, error);
            EXPECT_EQ(read_file(secret), secret_bytes);
        } else {
            EXPECT_EQ(put.status, 0) << put.err;
            EXPECT_EQ(read.out, std::string(75, 'n'));
        }
    }
}

// Files root makes in a group-writable game directory of the board's group (2775) are the
// directory's owner's and group's, writable by the group: a record file made when opened, a
// rewrite of a missing original, pl2.dat made by its first rename, and a day file made by
// tidyup. A file that was there keeps its owner, group and permissions.
TEST(MadeByRoot, NewFilesGetTheDirectorysOwnerAndGroupWithGroupWrite) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody");
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string made;
        bool stays_root;  // tidyup run as root becomes the owner of a directory not root's
    };
    for (uid_t dir_owner : {uid_t{0}, user->first}) {
        for (const Case& c : {
                 Case{"an append to a missing file",
                      {probe, "append", "rn.dat", "75", "x"},
                      "rn.dat",
                      false},
                 Case{"a rewrite of a missing file",
                      {probe, "rewrite", "mail.dat", "tmail.tmp", "500", "x"},
                      "mail.dat",
                      false},
                 Case{"pl2.dat made by its rename",
                      {probe, "first", "pl2.dat", "e"},
                      "pl2.dat",
                      false},
                 Case{"tidyup's day file and mail", {tidyup_bin}, "mail.dat", true},
             }) {
            if (c.stays_root && dir_owner != 0) continue;
            SCOPED_TRACE(std::string(c.what) + (dir_owner == 0 ? ", root's" : ", nobody's") +
                         " directory");
            testutil::TempDir dir;
            ASSERT_EQ(chown(dir.path().c_str(), dir_owner, user->second), 0);
            ASSERT_EQ(chmod(dir.path().c_str(), 02775), 0);
            write_file(dir / "wall.dat", "");
            ASSERT_EQ(chmod((dir / "wall.dat").c_str(), 0640), 0);
            const testutil::RunResult r = testutil::run_program(c.command, dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            for (const auto& e : fs::directory_iterator(dir.path())) {
                const std::string name = e.path().filename();
                SCOPED_TRACE(name);
                struct stat st;
                ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, name == "wall.dat" ? 0u : dir_owner);
                EXPECT_EQ(st.st_gid, user->second);
                EXPECT_EQ(st.st_mode & 0777, name == "wall.dat" ? 0640u : 0664u);
            }
            EXPECT_TRUE(fs::exists(dir / c.made));
        }
    }
}

// A file made through a link to a directory: the link is judged against the owner of the
// directory the file would be made in, as it is against the owner of a file that is there.
TEST(LinkRule, AFileMadeThroughADirectoryLinkIsJudgedByThatDirectorysOwner) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody to own the link");
    for (uid_t dir_owner : {uid_t{0}, user->first}) {
        SCOPED_TRACE(dir_owner == 0 ? "root's directory" : "nobody's directory");
        testutil::TempDir game, vault;
        ASSERT_EQ(chown(vault.path().c_str(), dir_owner, 0), 0);
        fs::create_directory_symlink(vault.path(), game / "sub");
        ASSERT_EQ(lchown((game / "sub").c_str(), user->first, user->second), 0);
        testutil::InDirectory in(game.path());
        try {
            files::File::open("sub/rn.dat", O_RDWR | O_CREAT).close();
            EXPECT_NE(dir_owner, 0u) << "made in root's directory through nobody's link";
        } catch (const files::FileError& e) {
            EXPECT_EQ(dir_owner, 0u) << e.what();
            EXPECT_STREQ(e.what(), ("sub/rn.dat: " + refused).c_str());
        }
        EXPECT_EQ(fs::exists(vault / "rn.dat"), dir_owner != 0);
    }
}

// A file at a scratch name that has another name too (here the original itself) is no one's
// live scratch file: it is removed at once, never waited for. Each run is bounded by an alarm.
TEST(ScratchNames, AHardLinkOfTheOriginalAtTheScratchNameIsRemovedWithoutWaiting) {
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string file, scratch, bytes, after;
    };
    const std::string players = std::string(205, 'a') + std::string(205, 'b');
    const std::string mail =
        testutil::mail_record("ANN", "BOB", 'a') + testutil::mail_record("ANN", "", 'b');
    for (const Case& c : {
             Case{"tidyup's pack",
                  {tidyup_bin},
                  "mail.dat",
                  "tmail.tmp",
                  mail,
                  testutil::mail_record("ANN", "BOB", 'a')},
             Case{"a character removal",
                  {probe, "remove", "player.dat", "2", "b"},
                  "player.dat",
                  "temp.dat",
                  players,
                  std::string(205, 'a')},
             Case{"pl2.dat's record 1",
                  {probe, "first", "pl2.dat", "e"},
                  "pl2.dat",
                  "pl2.tmp",
                  players,
                  std::string(205, 'e') + std::string(205, 'b')},
         }) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        write_file(dir / c.file, c.bytes);
        ASSERT_EQ(link((dir / c.file).c_str(), (dir / c.scratch).c_str()), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10);  // a wait for our own lock would never end
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            setenv("PWD", dir.path().c_str(), 1);  // as a shell's cd leaves it
            std::vector<char*> argv;
            for (const std::string& a : c.command) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_EQ(read_file(dir / c.file), c.after);
        EXPECT_FALSE(fs::exists(dir / c.scratch));
    }
}

// A scratch file made under NAME.PID (where files cannot be made without a name) and left by a
// process that is gone is removed by the next rewrite through that name, in any spelling;
// one of a live process, or one someone holds, stays.
TEST(ScratchNames, AFileLeftUnderTheNameOfADeadProcessIsRemoved) {
    testutil::TempDir dir;
    // Process numbers that are surely gone: children that have been waited for.
    pid_t dead[2];
    for (pid_t& pid : dead) {
        pid = fork();
        if (pid == 0) _exit(0);
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    }
    const std::string left = "tmail.tmp." + std::to_string(dead[0]);
    const std::string left_upper = "TMAIL.TMP." + std::to_string(dead[1]);
    const std::string held = "Tmail.tmp." + std::to_string(dead[1]);
    const std::string live = "tmail.tmp." + std::to_string(getpid());
    const std::string other = "tmail.tmp.x" + std::to_string(dead[0]);
    for (const std::string& name : {left, left_upper, held, live, other})
        write_file(dir / name, "old");
    const int holder = open((dir / held).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &whole), 0);
    write_file(dir / "mail.dat",
               testutil::mail_record("ANN", "BOB", 'a') + testutil::mail_record("ANN", "", 'b'));

    const testutil::RunResult r =
        testutil::run_program({probe, "rewrite", "mail.dat", "tmail.tmp", "500", "x"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / left));
    EXPECT_FALSE(fs::exists(dir / left_upper));
    EXPECT_TRUE(fs::exists(dir / held));
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_TRUE(fs::exists(dir / other));
    close(holder);
}

namespace records_in_process {

// Where no file can be made without a name, the scratch file is made under a name of its own
// and then given the scratch name: renamed, never linked, so it never has two names that a
// leftover check of another run would take for no one's file.
int most_links_seen = 0;

void look_at_scratch() {
    struct stat st;
    if (lstat("tmail.tmp", &st) == 0)
        most_links_seen = std::max(most_links_seen, static_cast<int>(st.st_nlink));
}

TEST(ScratchNames, AScratchFileMadeUnderItsOwnNameNeverHasTwoNames) {
    testutil::TempDir dir;
    testutil::InDirectory in(dir.path());
    write_file("mail.dat", testutil::mail_record("ANN", "BOB", 'a') + std::string(500, 'x'));
    most_links_seen = 0;
    files::system_calls.open = [](int d, const char* p, int f, mode_t m) {
        if ((f & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return files::real_system_calls.open(d, p, f, m);
    };
    files::system_calls.unlink = [](int d, const char* p) {
        look_at_scratch();
        return files::real_system_calls.unlink(d, p);
    };
    records::before_last_look = look_at_scratch;
    const long kept = records::rewrite_records("mail.dat", "tmail.tmp", 500,
                                               [](std::string_view r) { return r[0] != 'x'; });
    files::system_calls = files::real_system_calls;
    records::before_last_look = nullptr;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(most_links_seen, 1);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"mail.dat"});
}

}  // namespace records_in_process

}  // namespace
