// caretaker on a game directory whose data files their owner made read-only (mode 0444), run
// as that owner: every list still opens, and every write, rewrites included, ends caretaker
// with "caretaker: FILE: Permission denied" and status 1, every file untouched. The table runs
// as nobody through setpriv (root could write any file), so it needs the tests to run as root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "records/field.h"
#include "records/text_line.h"
#include "util/day_files.h"
#include "util/pty.h"
#include "util/record_bytes.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Maps each file name to its whole contents, so comparing two snapshots shows a file added,
// removed or changed. Modes and owners are not recorded.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = testutil::read_file(e.path());
    return files;
}

struct Case {
    const char* what;
    // Sent in a single write, with \r as Enter: "vny25\r" presses v, n and y, then types 25 and
    // Enter.
    std::string keys;  // from the main menu
    std::string file;  // the file the write is refused on
};

TEST(ReadOnlyFiles, EveryWriteEndsCaretakerAndLeavesTheFile) {
    if (geteuid() != 0)
        SKIP_OR_FAIL_UNDER_CI(
            "runs caretaker as nobody through setpriv, which needs root; as the file's owner "
            "without root the same refusals hold");
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) SKIP_OR_FAIL_UNDER_CI("no user nobody to run caretaker as");
    if (testutil::run_program({"setpriv", "--version"}, ".").status != 0)
        SKIP_OR_FAIL_UNDER_CI("setpriv is not installed");
    const std::string today = testutil::today_day_file();
    const std::vector<Case> cases = {
        {"player edit", "p\r22\r2222\r", "player.dat"},
        {"player removal", "p2dy", "player.dat"},
        {"Sysop's Bunch add", "saKESS\r", "sysbunch.dat"},
        {"Sysop's Bunch edit", "s\r22\r2222\r", "sysbunch.dat"},
        {"Sysop's Bunch removal", "sdy", "sysbunch.dat"},
        {"ruling monster edit", "r\r2\r22\r", "monster.dat"},
        {"encountered monster add", "eaGnoll Scout\r", "emonster.dat"},
        {"encountered monster rename", "eeGnoll Scout\r", "emonster.dat"},
        {"news add", "naThe dragon sleeps under the hill\r", today},
        {"news replace", "n\rThe dragon wakes under the hill\r", today},
        {"wall filter", "wf", "wall.dat"},
        {"town events add", "taA fair comes to town this week\r", "rn.dat"},
        {"mail pack", "mp", "mail.dat"},
        {"moves per day", "vny25\r", "sysop.dat"},
        {"dungeon add", "dadeepmine.dun\r~6The Deep Mines\r", "dundata.dat"},
        {"IGM add", "iadeepmine.igm\r~6The Deep Mines\r", "igmdata.dat"},
        {"IGM list delete", "idy", "igmdata.dat"},
        {"dungeon list delete", "ddy", "dundata.dat"},
        // The first of the five that is there and read-only; none of them goes.
        {"game reset", "vyy", "mail.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        testutil::copy_installation_files(dir.path());
        ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
        if (!fs::exists(dir / today)) testutil::write_file(dir / today, std::string(75, ' '));
        // A wall line for the filter to mask.
        testutil::write_file(dir / "wall.dat",
                             testutil::read_file(dir / "wall.dat") +
                                 testutil::padded("What a load of shit this is", 75));
        ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        for (const auto& e : fs::directory_iterator(dir.path())) {
            ASSERT_EQ(chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            if (e.path().extension() == ".dat") {
                ASSERT_EQ(chmod(e.path().c_str(), 0444), 0);
            }
        }
        const auto before = snapshot(dir.path());

        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {"/usr/bin/setpriv", "--reuid=nobody",
                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                        ORVANE_BIN_DIR "/caretaker"};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        testutil::PtyProcess p(options);
        p.read(300ms);
        p.write(c.keys);
        const std::optional<int> status = p.wait(5s);
        ASSERT_TRUE(status) << "caretaker did not end; it showed:\n" << p.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(p.stderr_text(), "caretaker: " + c.file + ": Permission denied\n");
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// Only player.dat is not the user's to write (root's, mode 0644), the other files of the
// reset are: the reset deletes none of them, mail.dat (deleted before player.dat) included.
TEST(ReadOnlyFiles, AResetWithOneFileItMayNotWriteDeletesNothing) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("runs caretaker as nobody through setpriv");
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) SKIP_OR_FAIL_UNDER_CI("no user nobody to run caretaker as");
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    for (const char* name : {"mail.dat", "fcall.dat", "player.dat", "realm.dat", "wall.dat"})
        testutil::write_file(dir / name, std::string("bytes of ") + name);
    ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    for (const auto& e : fs::directory_iterator(dir.path())) {
        if (e.path().filename() == "player.dat") continue;
        ASSERT_EQ(chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chmod((dir / "player.dat").c_str(), 0644), 0);
    const auto before = snapshot(dir.path());

    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = {"/usr/bin/setpriv", "--reuid=nobody",
                    "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                    ORVANE_BIN_DIR "/caretaker"};
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
    testutil::PtyProcess p(options);
    p.read(300ms);
    p.write("vyy");
    const std::optional<int> status = p.wait(5s);
    ASSERT_TRUE(status) << "caretaker did not end; it showed:\n" << p.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(p.stderr_text(), "caretaker: player.dat: Permission denied\n");
    EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
