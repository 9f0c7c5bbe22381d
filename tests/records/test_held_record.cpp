// Records by position: an editor holds a record as its bytes, how many records held them and
// its rank among them. A write or removal acts on the record of that rank when as many records
// hold the bytes, also when another process removed a record before it (so the records shifted),
// and on none when there are more or fewer (the record or a twin was changed elsewhere). The
// other process is a real one, held inside its rewrite by the seam, with the lock, until this
// one waits for the lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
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
                  oswin = character("OSWIN HALLOWAY", 3), tilly = character("TILLY", 4),
                  rich = character("TILLY", 5000);

HeldRecord held(long number, const std::string& bytes, long twins, long rank) {
    return HeldRecord{number, bytes, twins, rank};
}

class HeldRecordTest : public testing::Test {
  protected:
    void TearDown() override {
        current_record = CurrentRecord();
        before_last_look = nullptr;
    }
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(HeldRecordTest, HoldsTheRecordWithItsTwinsAndItsRank) {
    write_file(dir / "player.dat", aldric + tilly + oswin + tilly + mirelle + "partial");
    RecordFile file("player.dat", 205);
    struct Case {
        long n;
        std::string bytes;
        long twins, rank;  // 0: not held
    } cases[] = {
        {1, aldric, 1, 1}, {2, tilly, 2, 1},   {4, tilly, 2, 2},  {5, mirelle, 1, 1},
        {1, tilly, 0, 0},  {6, mirelle, 0, 0}, {0, aldric, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<HeldRecord> h = hold_record(file, c.n, c.bytes);
        ASSERT_EQ(h.has_value(), c.twins != 0) << c.n;
        if (!h) continue;
        EXPECT_EQ(h->number, c.n);
        EXPECT_EQ(h->bytes, c.bytes);
        EXPECT_EQ(h->twins, c.twins) << c.n;
        EXPECT_EQ(h->rank, c.rank) << c.n;
    }
}

TEST_F(HeldRecordTest, FindsTheRecordOfItsRankAmongAsManyTwins) {
    write_file(dir / "player.dat", aldric + tilly + oswin + tilly + mirelle + "partial");
    RecordFile file("player.dat", 205);
    struct Case {
        HeldRecord h;
        long found;
    } cases[] = {
        {held(1, aldric, 1, 1), 1},
        {held(3, aldric, 1, 1), 1},  // moved
        {held(2, tilly, 2, 1), 2},
        {held(4, tilly, 2, 2), 4},
        {held(9, tilly, 2, 2), 4},
        {held(2, tilly, 1, 1), 0},  // a twin came
        {held(2, tilly, 3, 1), 0},  // a twin went
        {held(6, character("NOBODY", 9), 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_held(file, c.h), c.found) << c.h.number << " " << c.h.twins;
    // A partial record at the end is never a record.
    write_file(dir / "tail.dat", aldric + aldric.substr(0, 100));
    RecordFile tail("tail.dat", 205);
    EXPECT_EQ(find_held(tail, held(2, aldric.substr(0, 100) + std::string(105, ' '), 1, 1)), 0);
}

TEST_F(HeldRecordTest, WriteGoesToTheRecordOfItsRankOrNowhere) {
    struct Case {
        const char* what;
        std::string before;
        HeldRecord h;
        std::string bytes;
        std::string after;
        std::optional<HeldRecord> then;  // none: nothing written
    } cases[] = {
        {"at its number", aldric + mirelle + oswin + tilly, held(4, tilly, 1, 1), rich,
         aldric + mirelle + oswin + rich, held(4, rich, 1, 1)},
        {"shifted by a removal", aldric + oswin + tilly, held(4, tilly, 1, 1), rich,
         aldric + oswin + rich, held(3, rich, 1, 1)},
        {"the second twin", aldric + tilly + oswin + tilly, held(4, tilly, 2, 2), rich,
         aldric + tilly + oswin + rich, held(4, rich, 1, 1)},
        {"the first twin", aldric + tilly + oswin + tilly, held(2, tilly, 2, 1), rich,
         aldric + rich + oswin + tilly, held(2, rich, 1, 1)},
        {"twins shifted", oswin + tilly + tilly, held(4, tilly, 2, 2), rich, oswin + tilly + rich,
         held(3, rich, 1, 1)},
        {"a twin changed elsewhere", aldric + tilly + oswin, held(4, tilly, 2, 2), rich,
         aldric + tilly + oswin, std::nullopt},
        {"the record changed elsewhere", aldric + oswin + tilly, held(2, tilly, 2, 1), rich,
         aldric + oswin + tilly, std::nullopt},
        {"a twin came", aldric + tilly + tilly, held(3, tilly, 1, 1), rich, aldric + tilly + tilly,
         std::nullopt},
        {"gone", aldric + oswin, held(4, tilly, 1, 1), rich, aldric + oswin, std::nullopt},
        {"written as a twin of another", aldric + rich + tilly, held(3, tilly, 1, 1), rich,
         aldric + rich + rich, held(3, rich, 2, 2)},
        {"written unchanged", tilly + oswin + tilly, held(3, tilly, 2, 2), tilly,
         tilly + oswin + tilly, held(3, tilly, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "player.dat", c.before);
        RecordFile file("player.dat", 205);
        HeldRecord h = c.h;
        EXPECT_EQ(write_held(file, h, c.bytes), c.then.has_value());
        file.close();
        EXPECT_EQ(read_file(dir / "player.dat"), c.after);
        const HeldRecord expected = c.then.value_or(c.h);
        EXPECT_EQ(h.number, expected.number);
        EXPECT_EQ(h.bytes, expected.bytes);
        EXPECT_EQ(h.twins, expected.twins);
        EXPECT_EQ(h.rank, expected.rank);
    }
}

TEST_F(HeldRecordTest, RemovalTakesTheRecordOfItsRankOrNone) {
    struct Case {
        std::string before;
        HeldRecord h;
        bool removed;
        std::string after;
    } cases[] = {
        {aldric + tilly + oswin + tilly, held(4, tilly, 2, 2), true, aldric + tilly + oswin},
        {aldric + tilly + oswin + tilly, held(2, tilly, 2, 1), true, aldric + oswin + tilly},
        {aldric + oswin + tilly + "tail", held(4, tilly, 1, 1), true, aldric + oswin + "tail"},
        {aldric + tilly + tilly, held(2, tilly, 1, 1), false, aldric + tilly + tilly},
        {aldric + tilly, held(2, tilly, 2, 1), false, aldric + tilly},
        {aldric, held(1, aldric, 1, 1), true, ""},
    };
    for (const Case& c : cases) {
        write_file(dir / "player.dat", c.before);
        EXPECT_EQ(remove_record("player.dat", c.h), c.removed) << c.h.number;
        EXPECT_EQ(read_file(dir / "player.dat"), c.after) << c.h.number;
        EXPECT_FALSE(std::filesystem::exists(dir / "temp.dat"));
    }
}

// Another process removes record `removed` (held by it as `its`) and stops inside its rewrite,
// the lock taken, until this process waits for the lock; then `act` runs here, waits for the
// lock and goes on in the new file. Returns act's result.
bool with_removal_elsewhere(const HeldRecord& its, const std::function<bool()>& act) {
    const pid_t remover = fork();
    if (remover == 0) {
        before_last_look = [] {
            static bool once = false;
            if (once) return;
            once = true;
            testutil::someone_waits_for_lock("player.dat", 10);
        };
        CurrentRecord none;
        current_record = std::move(none);  // the child does not own the parent's file
        _exit(remove_record("player.dat", its) ? 0 : 3);
    }
    // The remover holds the lock once its scratch file is there.
    while (!std::filesystem::exists("temp.dat")) usleep(1000);
    const bool done = act();
    int status = 0;
    waitpid(remover, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return done;
}

// A holds TILLY (the second of two, or the only one); B removes MIRELLE before it, held inside
// its rewrite with the lock until A's save waits for it; A's save goes into the new file, to
// TILLY's new number (without the check it would go to the old number, past the new end).
TEST_F(HeldRecordTest, EditSavedDuringAnotherProcesssRemovalGoesToTheRightRecord) {
    struct Case {
        std::string before;
        long mirelle_at, opened;
        std::string after;
        long number;  // the record's number afterwards
    } cases[] = {
        {aldric + mirelle + oswin + tilly, 2, 4, aldric + oswin + rich, 3},
        {aldric + tilly + mirelle + tilly, 3, 4, aldric + tilly + rich, 3},
        {aldric + tilly + mirelle + tilly, 3, 2, aldric + rich + tilly, 2},
    };
    for (const Case& c : cases) {
        write_file(dir / "player.dat", c.before);
        const std::optional<HeldRecord> its = hold_character("player.dat", c.mirelle_at, mirelle);
        ASSERT_TRUE(its);
        ASSERT_TRUE(open_record("player.dat", c.opened, tilly));
        EXPECT_TRUE(with_removal_elsewhere(*its, [] {
            current_record.character.gold = 5000;
            return save_current_record();
        }));
        EXPECT_EQ(read_file(dir / "player.dat"), c.after) << c.opened;
        EXPECT_EQ(current_record.held.number, c.number);
        current_record = CurrentRecord();
    }
}

// B removes the other TILLY meanwhile: there is one TILLY where there were two, so A cannot tell
// which one it held, and neither its save nor its removal touches the one left.
TEST_F(HeldRecordTest, ATwinRemovedElsewhereStopsTheEditAndTheRemoval) {
    for (bool removal : {false, true}) {
        SCOPED_TRACE(removal ? "removal" : "edit");
        write_file(dir / "player.dat", aldric + tilly + mirelle + tilly);
        const std::optional<HeldRecord> other = hold_character("player.dat", 2, tilly);
        const std::optional<HeldRecord> mine = hold_character("player.dat", 4, tilly);
        ASSERT_TRUE(other && mine);
        if (!removal) {
            ASSERT_TRUE(open_record("player.dat", 4, tilly));
        }
        EXPECT_FALSE(with_removal_elsewhere(*other, [&] {
            if (removal) return remove_record("player.dat", *mine);
            current_record.character.gold = 5000;
            return save_current_record();
        }));
        EXPECT_EQ(read_file(dir / "player.dat"), aldric + mirelle + tilly);
        current_record = CurrentRecord();
    }
}

// A removal elsewhere shifts the records under a removal held here too: the second TILLY goes.
TEST_F(HeldRecordTest, RemovalDuringAnotherProcesssRemovalTakesTheRightTwin) {
    write_file(dir / "player.dat", aldric + tilly + mirelle + tilly);
    const std::optional<HeldRecord> its = hold_character("player.dat", 3, mirelle);
    const std::optional<HeldRecord> mine = hold_character("player.dat", 4, tilly);
    ASSERT_TRUE(its && mine);
    EXPECT_TRUE(with_removal_elsewhere(*its, [&] { return remove_record("player.dat", *mine); }));
    EXPECT_EQ(read_file(dir / "player.dat"), aldric + tilly);
}

// The same two processes left to run at once, 20 times: whichever comes first, MIRELLE alone
// goes and TILLY's change lands in TILLY's record.
TEST_F(HeldRecordTest, EditAndRemovalAtOnceLoseNothing) {
    for (int run = 0; run < 20; ++run) {
        write_file(dir / "player.dat", aldric + mirelle + oswin + tilly);
        const std::optional<HeldRecord> its = hold_character("player.dat", 2, mirelle);
        ASSERT_TRUE(its);
        ASSERT_TRUE(open_record("player.dat", 4, tilly));
        const pid_t remover = fork();
        if (remover == 0) {
            CurrentRecord none;
            current_record = std::move(none);
            _exit(remove_record("player.dat", *its) ? 0 : 3);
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

// Another program removes ALDRIC between the removal's look (OSWIN at record 3) and its lock:
// record 3 is TILLY by then. The check after the lock keeps TILLY; OSWIN goes only if it is
// found again where it now is.
TEST_F(HeldRecordTest, RemovalAfterAShiftBetweenTheLookAndTheLockTakesNoOtherRecord) {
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
    const bool removed = remove_record("player.dat", held(3, oswin, 1, 1));
    files::system_calls = files::real_system_calls;
    ASSERT_TRUE(shifted);
    EXPECT_EQ(read_file(dir / "player.dat"), removed ? mirelle + tilly : mirelle + oswin + tilly);
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.dat"));
}

}  // namespace
}  // namespace records
