// Two programs at once on the game directory, with real processes: two rewrites through one
// scratch name, and appends racing each other. The moment that once lost data is made certain
// with a seam (the last look before the rename, the rename, the lock); then natural runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "files/testing/seams.h"
#include "records/record_file.h"
#include "records/rewrite.h"
#include "records/testing/seams.h"
#include "records/text_line.h"
#include "util/processes.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

const std::string probe = ORVANE_BIN_DIR "/record_probe";

// A 205-byte character record that is `c` throughout.
std::string character(char c) {
    return std::string(205, c);
}

std::set<std::string> names() {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(".")) found.insert(e.path().filename());
    return found;
}

class Races : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    void TearDown() override {
        before_last_look = nullptr;
        files::system_calls = files::real_system_calls;
        pause = nullptr;
    }
    // Set by a test: what runs at the seam, once.
    static inline std::function<void()> pause;
    static void pause_once() {
        if (!pause) return;
        auto run = std::move(pause);
        pause = nullptr;
        run();
    }
};

// A removes from player.dat and stops with its temp.dat in place; B removes from sysbunch.dat
// through the same scratch name. B must wait for A's temp.dat, not take it for a leftover:
// each file then holds its own records.
TEST_F(Races, TwoRemovalsThroughTempDatEachKeepTheirFile) {
    struct Case {
        const char* seam;
        bool unnamed_files;  // A's file system can make a file with no name (O_TMPFILE)
    };
    for (const Case& c :
         {Case{"last look", true}, Case{"rename", true}, Case{"last look", false}}) {
        const std::string seam = c.seam;
        SCOPED_TRACE(seam + (c.unnamed_files ? "" : ", scratch made under a name of its own"));
        write_file("player.dat", character('a') + character('b') + character('c'));
        write_file("sysbunch.dat", character('x') + character('y') + character('z'));
        pid_t b = -1;
        bool waited = false;
        pause = [&] {
            ASSERT_TRUE(fs::exists("temp.dat"));
            b = testutil::start_program({probe, "rewrite", "sysbunch.dat", "temp.dat", "205", "y"},
                                        dir.path(), dir / "b.log");
            waited = testutil::someone_waits_for_lock("temp.dat", 5);
        };
        if (!c.unnamed_files)
            files::system_calls.open = [](int d, const char* p, int f, mode_t m) {
                if ((f & O_TMPFILE) == O_TMPFILE) {
                    errno = EOPNOTSUPP;
                    return -1;
                }
                return files::real_system_calls.open(d, p, f, m);
            };
        if (seam == "last look") {
            before_last_look = pause_once;
        } else {
            files::system_calls.rename = [](int d, const char* from, const char* to) {
                pause_once();
                return files::real_system_calls.rename(d, from, to);
            };
        }
        EXPECT_EQ(rewrite_records("player.dat", "temp.dat", 205,
                                  [](std::string_view r) { return r[0] != 'b'; }),
                  2);
        ASSERT_GT(b, 0);
        EXPECT_EQ(testutil::wait_program(b), 0) << read_file(dir / "b.log");
        EXPECT_TRUE(waited) << "the second removal did not wait for the first one's temp.dat";
        EXPECT_EQ(read_file("player.dat"), character('a') + character('c'));
        EXPECT_EQ(read_file("sysbunch.dat"), character('x') + character('z'));
        EXPECT_EQ(names(), (std::set<std::string>{"b.log", "player.dat", "sysbunch.dat"}));
        before_last_look = nullptr;
        files::system_calls = files::real_system_calls;
    }
}

// A run that died left temp.dat behind, locked until the test lets it go; two removals, each
// from its own file, wait for it. The first to get its lock removes it and puts its own
// scratch file there; the second, getting the old file's lock after that, must find that the
// name now names another file and wait for it, not remove it. Each child is held by the lock
// seam until the first's file is there, and the first by the seam before its last look until
// the second waits for that file.
TEST_F(Races, SecondWaiterOnALeftoverLeavesTheFirstWaitersScratchFile) {
    write_file("player.dat", character('a') + character('b') + character('c'));
    write_file("sysbunch.dat", character('x') + character('y') + character('z'));
    write_file("temp.dat", "left over");
    static int leftover;
    leftover = ::open("temp.dat", O_RDWR);
    ASSERT_GE(leftover, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(leftover, F_OFD_SETLK, &whole), 0);
    struct stat st;
    ASSERT_EQ(fstat(leftover, &st), 0);
    static ino_t leftover_inode;
    leftover_inode = st.st_ino;

    const auto removal = [](const char* file, char drop) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        close(leftover);  // the lock is the dead run's, not this one's
        static bool first = false;
        files::system_calls.lock = [](int fd, int cmd, struct flock* l) {
            const int rc = files::real_system_calls.lock(fd, cmd, l);
            struct stat locked, named;
            if (rc != 0 || fstat(fd, &locked) != 0 || locked.st_ino != leftover_inode) return rc;
            if (stat("temp.dat", &named) == 0 && named.st_ino == leftover_inode) {
                first = true;
                return rc;
            }
            // The second: on once the first's scratch file has the name.
            for (int i = 0; i < 2000 && stat("temp.dat", &named) != 0; ++i) usleep(5000);
            return rc;
        };
        before_last_look = [] {
            if (first) (void)testutil::someone_waits_for_lock("temp.dat", 3);
            first = false;
        };
        try {
            rewrite_records(file, "temp.dat", 205,
                            [=](std::string_view r) { return r[0] != drop; });
        } catch (const std::exception&) {
            _exit(1);
        }
        _exit(0);
    };
    const pid_t a = removal("player.dat", 'b');
    EXPECT_TRUE(testutil::lock_waiters_reach("temp.dat", 1, 10));
    const pid_t b = removal("sysbunch.dat", 'y');
    EXPECT_TRUE(testutil::lock_waiters_reach("temp.dat", 2, 10));
    close(leftover);  // as the dead run's lock goes; its file stays
    EXPECT_EQ(testutil::wait_program(a), 0);
    EXPECT_EQ(testutil::wait_program(b), 0);
    EXPECT_EQ(read_file("player.dat"), character('a') + character('c'));
    EXPECT_EQ(read_file("sysbunch.dat"), character('x') + character('z'));
    EXPECT_EQ(names(), (std::set<std::string>{"player.dat", "sysbunch.dat"}));
}

// The same two removals started together, twenty times over: nothing lost, nothing mixed.
TEST_F(Races, TwoRemovalsAtOnceTwentyTimes) {
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        write_file("player.dat", character('a') + character('b') + character('c'));
        write_file("sysbunch.dat", character('x') + character('y') + character('z'));
        const pid_t a = testutil::start_program(
            {probe, "rewrite", "player.dat", "temp.dat", "205", "b"}, dir.path(), dir / "a.log");
        const pid_t b = testutil::start_program(
            {probe, "rewrite", "sysbunch.dat", "temp.dat", "205", "y"}, dir.path(), dir / "b.log");
        EXPECT_EQ(testutil::wait_program(a), 0) << read_file(dir / "a.log");
        EXPECT_EQ(testutil::wait_program(b), 0) << read_file(dir / "b.log");
        EXPECT_EQ(read_file("player.dat"), character('a') + character('c'));
        EXPECT_EQ(read_file("sysbunch.dat"), character('x') + character('z'));
        EXPECT_FALSE(fs::exists("temp.dat"));
    }
}

// An append counts the records under the lock: another program's append just before it
// takes the lock is not overwritten. Both the line files' append_line and the record files'
// append (the Sysop's Bunch and encountered-monster Add) are covered.
TEST_F(Races, AppendCountsUnderTheLock) {
    struct Case {
        const char* what;
        std::size_t size;
        std::function<void()> append;
    };
    const std::string line(75, 'm');
    for (const Case& c : {
             Case{"append_line", 75, [&] { append_line("07.dat", line); }},
             Case{"RecordFile::append", 75,
                  [&] { EXPECT_EQ(RecordFile("07.dat", 75).append(line), 3); }},
         }) {
        SCOPED_TRACE(c.what);
        write_file("07.dat", std::string(75, 'o'));
        pause = [&] {
            const pid_t b = testutil::start_program({probe, "append", "07.dat", "75", "d"},
                                                    dir.path(), dir / "b.log");
            EXPECT_EQ(testutil::wait_program(b), 0) << read_file(dir / "b.log");
        };
        files::system_calls.lock = [](int fd, int cmd, struct flock* l) {
            if (l->l_type == F_WRLCK) pause_once();
            return files::real_system_calls.lock(fd, cmd, l);
        };
        c.append();
        files::system_calls = files::real_system_calls;
        EXPECT_EQ(read_file("07.dat"), std::string(75, 'o') + std::string(75, 'd') + line);
    }
}

// Appends of two programs started together, twenty each: every line is there.
TEST_F(Races, TwoAppendersTwentyTimesLoseNothing) {
    write_file("07.dat", "");
    std::vector<pid_t> started;
    for (int i = 0; i < 20; ++i)
        for (const char* fill : {"a", "b"})
            started.push_back(testutil::start_program({probe, "append", "07.dat", "75", fill},
                                                      dir.path(), dir / "append.log"));
    for (pid_t pid : started) EXPECT_EQ(testutil::wait_program(pid), 0);
    const std::string bytes = read_file("07.dat");
    ASSERT_EQ(bytes.size(), 40u * 75);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'a'), 20 * 75);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'b'), 20 * 75);
}

}  // namespace
}  // namespace records
