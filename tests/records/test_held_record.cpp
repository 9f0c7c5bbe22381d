// Records by position: a write goes to the record that still holds the bytes last seen there,
// also when another process removed a record before it (so the records shifted), and nothing
// is written when no single record holds them. The other process is a real one, held inside its
// rewrite by the seam before the last look.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/testing/seams.h"
#include "records/character_file.h"
#include "records/held_record.h"
#include "records/rewrite.h"
#include "records/testing/seams.h"
#include "util/processes.h"
#include "util/temp_dir.h"

namespace records {
namespace {

using testutil::read_file;
using testutil::write_file;

// A 205-byte character: Name at offset 25, Gold on hand at 69 (little-endian).
std::string character(const std::string& name, unsigned gold) {
    std::string r(205, '\0');
    r.replace(25, 25, (name + std::string(25, ' ')).substr(0, 25));
    for (int i = 0; i < 4; ++i) r[69 + i] = static_cast<char>((gold >> (8 * i)) & 0xFF);
    return r;
}

const std::string aldric = character("ALDRIC", 1), mirelle = character("MIRELLE", 2),
                  oswin = character("OSWIN HALLOWAY", 3), tilly = character("TILLY", 4);

class HeldRecord : public testing::Test {
  protected:
    void TearDown() override {
        current_record = CurrentRecord();
        before_last_look = nullptr;
        files::system_calls = files::real_system_calls;
    }
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(HeldRecord, FindsTheRecordAtItsNumberOrTheOnlyOneHoldingTheBytes) {
    write_file(dir / "player.dat", aldric + tilly + oswin + tilly + mirelle + "partial");
    RecordFile file("player.dat", 205);
    struct Case {
        long n;
        std::string held;
        long found;
    } cases[] = {
        {1, aldric, 1},
        {5, mirelle, 5},
        {3, aldric, 1},  // moved: the only one
        {2, tilly, 2},
        {4, tilly, 4},  // still at its number
        {1, tilly, 0},  // two hold it: none
        {6, character("NOBODY", 9), 0},
        {0, oswin, 3},
        {9, mirelle, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(find_held(file, c.n, c.held), c.found) << c.n;
    // A partial record at the end is never a record.
    write_file(dir / "tail.dat", aldric + aldric.substr(0, 100));
    RecordFile tail("tail.dat", 205);
    EXPECT_EQ(find_held(tail, 2, aldric.substr(0, 100) + std::string(105, ' ')), 0);
}

TEST_F(HeldRecord, WriteGoesToTheRecordStillHoldingTheBytesOrNowhere) {
    const std::string rich = character("TILLY", 5000);
    struct Case {
        std::string before;
        long n;
        bool written;
        std::string after;
    } cases[] = {
        {aldric + mirelle + oswin + tilly, 4, true, aldric + mirelle + oswin + rich},
        {aldric + oswin + tilly, 4, true, aldric + oswin + rich},  // shifted by a removal
        {aldric + tilly + oswin + tilly, 3, false, aldric + tilly + oswin + tilly},  // two
        {aldric + oswin, 4, false, aldric + oswin},                                  // gone
        {aldric + oswin + character("TILLY", 7), 3, false, aldric + oswin + character("TILLY", 7)},
    };
    for (const Case& c : cases) {
        write_file(dir / "player.dat", c.before);
        RecordFile file("player.dat", 205);
        long n = c.n;
        EXPECT_EQ(write_held(file, n, tilly, rich), c.written) << c.n;
        file.close();
        EXPECT_EQ(read_file(dir / "player.dat"), c.after) << c.n;
    }
}

TEST_F(HeldRecord, RemovalTakesTheOneRecordHoldingTheBytes) {
    struct Case {
        std::string before;
        long n;
        bool removed;
        std::string after;
    } cases[] = {
        {aldric + tilly + oswin + tilly, 4, true, aldric + tilly + oswin},
        {aldric + tilly + oswin + tilly, 2, true, aldric + oswin + tilly},
        {aldric + oswin + tilly + "tail", 4, true, aldric + oswin + "tail"},  // moved
        {aldric + tilly + tilly, 1, false, aldric + tilly + tilly},
        {aldric, 1, true, ""},
    };
    for (const Case& c : cases) {
        write_file(dir / "player.dat", c.before);
        const std::string held = c.n == 1 && c.before == aldric ? aldric : tilly;
        EXPECT_EQ(remove_record("player.dat", c.n, held), c.removed) << c.n;
        EXPECT_EQ(read_file(dir / "player.dat"), c.after) << c.n;
        EXPECT_FALSE(std::filesystem::exists(dir / "temp.dat"));
    }
}

// Another program removes ALDRIC between the removal's look (OSWIN at record 3) and its lock:
// record 3 is TILLY by then. The check after the lock keeps TILLY; OSWIN goes only if it is
// found again where it now is.
TEST_F(HeldRecord, RemovalAfterAShiftBetweenTheLookAndTheLockTakesNoOtherRecord) {
    write_file(dir / "player.dat", aldric + mirelle + oswin + tilly);
    static bool shifted;
    shifted = false;
    files::system_calls.lock = [](int fd, int cmd, struct flock* lock) {
        if (!shifted && lock->l_type == F_WRLCK) {
            shifted = true;
            // The other program's rewrite: a new file renamed over the old one.
            write_file("shifted.tmp", mirelle + oswin + tilly);
            if (::rename("shifted.tmp", "player.dat") != 0) return -1;
        }
        return files::real_system_calls.lock(fd, cmd, lock);
    };
    const bool removed = remove_record("player.dat", 3, oswin);
    files::system_calls = files::real_system_calls;
    ASSERT_TRUE(shifted);
    EXPECT_EQ(read_file(dir / "player.dat"), removed ? mirelle + tilly : mirelle + oswin + tilly);
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.dat"));
}

// A opens TILLY (record 4); B, another process, removes MIRELLE and is held inside its rewrite,
// the lock taken, until A's save is under way; A's save waits for the lock and goes into the new
// file, at TILLY's new number (without the check it would go to number 4, past the new end,
// and TILLY would be there twice).
TEST_F(HeldRecord, EditSavedDuringAnotherProcesssRemovalGoesToTheRightRecord) {
    write_file(dir / "player.dat", aldric + mirelle + oswin + tilly);
    ASSERT_TRUE(open_record("player.dat", 4, tilly));
    int in_rewrite[2];
    ASSERT_EQ(pipe(in_rewrite), 0);
    const pid_t remover = fork();
    if (remover == 0) {
        static int signal_fd = in_rewrite[1];
        before_last_look = [] {
            static bool once = false;
            if (once) return;
            once = true;
            (void)!write(signal_fd, "r", 1);
            // Held until A's save waits for the lock.
            if (!testutil::someone_waits_for_lock("player.dat", 10)) _exit(4);
        };
        CurrentRecord none;
        current_record = std::move(none);  // the child does not own A's file
        const bool removed = remove_record("player.dat", 2, mirelle);
        _exit(removed ? 0 : 3);
    }
    close(in_rewrite[1]);
    char c = 0;
    ASSERT_EQ(read(in_rewrite[0], &c, 1), 1);  // B holds the lock now
    current_record.character.gold = 5000;
    EXPECT_TRUE(save_current_record());
    int status = 0;
    waitpid(remover, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(dir / "player.dat"), aldric + oswin + character("TILLY", 5000));
    EXPECT_EQ(current_record.number, 3);
    close(in_rewrite[0]);
}

// The same two processes left to run at once, 20 times: whichever comes first, MIRELLE alone
// goes and TILLY's change lands in TILLY's record.
TEST_F(HeldRecord, EditAndRemovalAtOnceLoseNothing) {
    for (int run = 0; run < 20; ++run) {
        write_file(dir / "player.dat", aldric + mirelle + oswin + tilly);
        ASSERT_TRUE(open_record("player.dat", 4, tilly));
        const pid_t remover = fork();
        if (remover == 0) {
            CurrentRecord none;
            current_record = std::move(none);
            _exit(remove_record("player.dat", 2, mirelle) ? 0 : 3);
        }
        current_record.character.gold = 5000;
        EXPECT_TRUE(save_current_record()) << run;
        current_record = CurrentRecord();
        int status = 0;
        waitpid(remover, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(read_file(dir / "player.dat"), aldric + oswin + character("TILLY", 5000)) << run;
    }
}

}  // namespace
}  // namespace records
