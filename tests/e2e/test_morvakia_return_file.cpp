// The built morvakia and what it leaves in pl2.dat when no character is found for the caller,
// or when pl2.dat cannot be written: no other caller's character survives where the file may
// not be removed (a sticky directory of two nodes' users) or under a second spelling, and
// something other than a regular file at pl2.dat is reported and left as it is.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::character_bytes;
using testutil::read_file;
using testutil::sample_character;
using testutil::write_file;

const std::string morvakia = ORVANE_BIN_DIR "/morvakia";

// Record 1 of no character: the texts (offsets 0, 25, 54 and 157; widths 25, 25, 15, 20)
// blank, every number 0.
std::string blank_record() {
    std::string r(205, '\0');
    for (auto [at, width] : {std::pair{0, 25}, {25, 25}, {54, 15}, {157, 20}})
        r.replace(at, width, std::string(width, ' '));
    return r;
}

// The character as morvakia hands it back: Status (offset 201) 0.
std::string handed_back(const records::Character& c) {
    std::string r = character_bytes(c);
    testutil::put_le32(r, 201, 0);
    return r;
}

const std::string other_caller = handed_back(sample_character("OTHER"));
const std::string later_record = character_bytes(sample_character("LATER"));

class HandBack : public ::testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        write_file(dir / "player.dat", character_bytes(sample_character("ALICE")));
    }
    testutil::TempDir dir;
};

// Two spellings of pl2.dat, each with another caller's record: an unknown name clears record
// 1 of both and removes neither; a known caller's character goes into both.
TEST_F(HandBack, EverySpellingIsClearedOrWrittenAndNoneRemoved) {
    struct Case {
        const char* hand_off;
        std::string record;
        int status;
    };
    const Case cases[] = {
        {"NOBODY\r\n", blank_record(), 1},
        {"ALICE\r\n", handed_back(sample_character("ALICE")), 0},  // the caller declines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand_off);
        write_file(dir / "pl2.dat", other_caller);
        write_file(dir / "PL2.DAT", other_caller + later_record + "tail");
        write_file(dir / "pltoigm.dat", c.hand_off);
        const auto r = testutil::run_program({morvakia}, dir.path());  // stdin is /dev/null
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(read_file(dir / "pl2.dat"), c.record);
        EXPECT_EQ(read_file(dir / "PL2.DAT"), c.record + later_record + "tail");
        EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
    }
}

// Runs morvakia as `uid`:`gid` (no other groups) in `dir`, stdin from /dev/null; the exit
// status and stderr.
std::pair<int, std::string> run_as(uid_t uid, gid_t gid, const fs::path& dir) {
    testutil::TempDir logs;
    const std::string err = (logs / "err").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || out < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(dir.c_str()) != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
            setuid(uid) != 0)
            _exit(126);
        setenv("ORVANE_CHARSET", "utf8", 1);
        execl(morvakia.c_str(), morvakia.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(err)};
}

// Two node users the test makes up, of one group, known to no user database here.
struct NodeUsers {
    uid_t first = 0, second = 0;
    gid_t group = 0;
};
std::optional<NodeUsers> node_users() {
    for (uid_t uid = 61000; uid < 62000; uid += 2)
        if (!getpwuid(uid) && !getpwuid(uid + 1) && !getgrgid(uid))
            return NodeUsers{uid, uid + 1, static_cast<gid_t>(uid)};
    return std::nullopt;
}

// A game directory of mode 3775 (sticky, group-writable): the first node's pl2.dat, one
// record of its caller, may not be removed by the second node. When the second node finds
// no character for its caller, record 1 is cleared in place instead, the file left its owner's.
TEST_F(HandBack, RemovalRefusedInAStickyDirectoryClearsRecordOne) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("two node users need root");
    const auto users = node_users();
    if (!users) SKIP_OR_FAIL_UNDER_CI("no free user and group numbers from 61000");
    struct Case {
        const char* what;
        const char* hand_off;  // nullptr: none
        bool player_readable;
        std::string message;
    };
    const Case cases[] = {
        {"an unknown name", "NOBODY\r\n", true,
         "morvakia: no character named \"NOBODY\" in player.dat; nothing was handed back\n"},
        {"a missing hand-off", nullptr, true, "morvakia: pltoigm.dat: No such file or directory\n"},
        {"an unreadable player.dat", "ALICE\r\n", false,
         "morvakia: player.dat: Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir game;
        testutil::copy_installation_files(game.path());
        ASSERT_EQ(chown(game.path().c_str(), users->first, users->group), 0);
        ASSERT_EQ(chmod(game.path().c_str(), 03775), 0);
        write_file(game / "player.dat", character_bytes(sample_character("ALICE")));
        ASSERT_EQ(chown((game / "player.dat").c_str(), users->first, users->group), 0);
        ASSERT_EQ(chmod((game / "player.dat").c_str(), c.player_readable ? 0664 : 0600), 0);
        write_file(game / "pl2.dat", other_caller);
        ASSERT_EQ(chown((game / "pl2.dat").c_str(), users->first, users->group), 0);
        ASSERT_EQ(chmod((game / "pl2.dat").c_str(), 0664), 0);
        if (c.hand_off) {
            write_file(game / "pltoigm.dat", c.hand_off);  // the second node's door game's
            ASSERT_EQ(chown((game / "pltoigm.dat").c_str(), users->second, users->group), 0);
        }
        const auto [status, err] = run_as(users->second, users->group, game.path());
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(read_file(game / "pl2.dat"), blank_record());
        struct stat st;
        ASSERT_EQ(stat((game / "pl2.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, users->first);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_FALSE(fs::exists(game / "pl2.tmp"));
    }
}

// A FIFO, a device like /dev/null, or a link to /dev/zero at pl2.dat: the caller's character
// cannot go there, which is reported once, and whatever stands there stays as it is; with an
// unknown name too.
TEST_F(HandBack, SomethingOtherThanARegularFileIsReportedAndLeftAsItIs) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("making a device node needs root");
    const char* const kinds[] = {"a FIFO", "a device", "a link to /dev/zero"};
    for (const char* kind : kinds) {
        for (const char* name : {"ALICE", "NOBODY"}) {
            SCOPED_TRACE(std::string(kind) + ", " + name);
            const fs::path at = dir / "pl2.dat";
            fs::remove(at);
            const std::string k = kind;
            if (k == "a FIFO") {
                ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
            } else if (k == "a device") {
                ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            } else {
                fs::create_symlink("/dev/zero", at);
            }
            struct stat before;
            ASSERT_EQ(lstat(at.c_str(), &before), 0);
            write_file(dir / "pltoigm.dat", std::string(name) + "\r\n");
            const auto r = testutil::run_program({morvakia}, dir.path());
            EXPECT_EQ(r.status, 1);
            const std::string unknown =
                std::string(name) == "NOBODY"
                    ? "morvakia: no character named \"NOBODY\" in player.dat; nothing was handed "
                      "back\n"
                    : "";
            EXPECT_EQ(r.err, unknown + "morvakia: pl2.dat: is not a regular file\n");
            struct stat after;
            ASSERT_EQ(lstat(at.c_str(), &after), 0) << "removed";
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
        }
    }
}

}  // namespace
