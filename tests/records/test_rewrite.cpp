// The durable rewrite through the system-call seam: short transfers and interrupted calls
// change nothing; a failure at any call and any occurrence leaves the original as it was, no
// scratch file, and a files::FileError naming the file and the reason.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "files/file.h"
#include "files/testing/seams.h"
#include "records/rewrite.h"
#include "util/required.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// The injected fault: call `call` fails with `error` on its k-th use (0: never).
struct Fault {
    std::string call;
    int k = 0;
    int error = 0;
    int seen = 0;
    bool choppy = false;  // transfers of at most 7 bytes, every other call interrupted first
    int calls = 0;
    bool renamed = false;
} fault;

bool hit(const char* call) {
    if (fault.call != call || ++fault.seen != fault.k) return false;
    errno = fault.error;
    return true;
}

bool interrupt() {
    if (!fault.choppy || ++fault.calls % 2 == 0) return false;
    errno = EINTR;
    return true;
}

size_t chop(size_t n) {
    return fault.choppy ? std::min<size_t>(n, 7) : n;
}

const files::SystemCalls faulty = {
    [](int d, const char* p, int f, mode_t m) {
        return hit("open") || interrupt() ? -1 : files::real_system_calls.open(d, p, f, m);
    },
    [](int fd, void* d, size_t n) -> ssize_t {
        return hit("read") || interrupt() ? -1 : files::real_system_calls.read(fd, d, chop(n));
    },
    [](int fd, void* d, size_t n, off_t o) -> ssize_t {
        return hit("pread") || interrupt() ? -1 : files::real_system_calls.pread(fd, d, chop(n), o);
    },
    [](int fd, const void* d, size_t n) -> ssize_t {
        return hit("write") || interrupt() ? -1 : files::real_system_calls.write(fd, d, chop(n));
    },
    [](int fd, const void* d, size_t n, off_t o) -> ssize_t {
        return hit("pwrite") || interrupt() ? -1
                                            : files::real_system_calls.pwrite(fd, d, chop(n), o);
    },
    [](int fd) { return hit("fsync") || interrupt() ? -1 : files::real_system_calls.fsync(fd); },
    [](int fd) {
        // A failed close still releases the descriptor, as on Linux.
        bool failed = hit("close");
        int rc = files::real_system_calls.close(fd);
        if (failed) errno = fault.error;
        return failed ? -1 : rc;
    },
    [](int fd, struct stat* st) {
        return hit("fstat") ? -1 : files::real_system_calls.fstat(fd, st);
    },
    [](int fd, mode_t m) { return hit("fchmod") ? -1 : files::real_system_calls.fchmod(fd, m); },
    [](int fd, uid_t u, gid_t g) {
        return hit("fchown") ? -1 : files::real_system_calls.fchown(fd, u, g);
    },
    [](int d, const char* a, const char* b) {
        if (hit("rename")) return -1;
        int rc = files::real_system_calls.rename(d, a, b);
        fault.renamed = rc == 0;
        return rc;
    },
    [](int d, const char* p) { return hit("unlink") ? -1 : files::real_system_calls.unlink(d, p); },
    [](int fd, int cmd, struct flock* l) {
        return hit("lock") || interrupt() ? -1 : files::real_system_calls.lock(fd, cmd, l);
    },
    [](int fd) {
        return hit("fdatasync") || interrupt() ? -1 : files::real_system_calls.fdatasync(fd);
    },
};

class RewriteTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    void SetUp() override {
        fault = Fault();
        files::system_calls = faulty;
    }
    void TearDown() override { files::system_calls = files::real_system_calls; }

    // Mail-sized records "0", "1", ... and a partial tail; odd ones dropped.
    static std::string original(int records) {
        std::string bytes;
        for (int i = 0; i < records; ++i)
            bytes += std::string(500, static_cast<char>('0' + i % 10));
        return bytes + "tail";
    }
    static std::string packed(int records) {
        std::string bytes;
        for (int i = 0; i < records; i += 2)
            bytes += std::string(500, static_cast<char>('0' + i % 10));
        return bytes + "tail";
    }
    static long pack() {
        return rewrite_records("mail.dat", "tmail.tmp", 500,
                               [](std::string_view r) { return (r[0] - '0') % 2 == 0; });
    }
    static std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(".")) found.push_back(e.path().filename());
        return found;
    }
};

TEST_F(RewriteTest, ChoppyAndInterruptedCallsGiveTheSameFile) {
    fault.choppy = true;
    write_file("mail.dat", original(9));
    EXPECT_EQ(pack(), 5);
    EXPECT_EQ(read_file("mail.dat"), packed(9));
    EXPECT_EQ(names(), std::vector<std::string>{"mail.dat"});
}

// Several blocks of about 1 MiB, with records across their edges and the tail at the end.
TEST_F(RewriteTest, StreamsManyBlocks) {
    std::mt19937 random(7);
    std::string bytes, expected;
    for (int i = 0; i < 7000; ++i) {
        std::string record(205, '\0');
        for (char& b : record) b = static_cast<char>(random());
        bytes += record;
        if (i % 3 != 1) expected += record;
    }
    bytes += "xyz";
    expected += "xyz";
    write_file("player.dat", bytes);
    int n = 0;
    EXPECT_EQ(rewrite_records("player.dat", "temp.dat", 205,
                              [&](std::string_view) { return n++ % 3 != 1; }),
              4667);
    EXPECT_EQ(read_file("player.dat"), expected);
}

TEST_F(RewriteTest, FailureAtEveryCallLeavesTheOriginal) {
    for (const char* call :
         {"open", "read", "write", "fsync", "close", "fstat", "fchmod", "rename", "lock"}) {
        for (int error : {ENOSPC, EIO}) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::string(call) + " #" + std::to_string(k) + " " + strerror(error));
                write_file("mail.dat", original(5));
                fault = Fault{call, k, error};
                try {
                    pack();
                } catch (const files::FileError& e) {
                    EXPECT_EQ(e.error(), error);
                    EXPECT_EQ(std::string(e.what()), e.name() + ": " + strerror(error));
                    EXPECT_TRUE(e.name() == "mail.dat" || e.name() == "tmail.tmp") << e.name();
                    // Only the flush of the directory comes after the rename.
                    EXPECT_EQ(read_file("mail.dat"), fault.renamed ? packed(5) : original(5));
                    EXPECT_EQ(names(), std::vector<std::string>{"mail.dat"});
                    continue;
                }
                // Past the last use of the call: the rewrite ran whole.
                EXPECT_LT(fault.seen, k) << "failure not reported";
                EXPECT_EQ(read_file("mail.dat"), packed(5));
                break;
            }
        }
    }
}

// A full disk at the directory flush comes after the rename: the new file is in place and
// the failure is still reported.
TEST_F(RewriteTest, DirectoryFlushFailureReportedAfterRename) {
    // The directory flush is the last fsync of a clean run.
    write_file("mail.dat", original(3));
    fault = Fault{"fsync", 1000, EIO};
    pack();
    const int last = fault.seen;
    write_file("mail.dat", original(3));
    fault = Fault{"fsync", last, EIO};
    EXPECT_THROW(pack(), files::FileError);
    EXPECT_EQ(read_file("mail.dat"), packed(3));
    EXPECT_EQ(names(), std::vector<std::string>{"mail.dat"});
}

// The new file gets the original's owner and group; when it cannot, nothing is replaced and
// the message says which of the two could not be kept.
TEST_F(RewriteTest, OwnerKeptOrRewriteRefused) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("giving a file to another user needs root");
    struct Case {
        uid_t uid;
        gid_t gid;
        bool fchown_fails;
        const char* message;
    };
    for (const Case& c : {
             Case{4321, 4322, false, ""},
             Case{4321, 4322, true,
                  "mail.dat: cannot keep its owner and group: run as the game's user or as root"},
             Case{4321, 0, true,
                  "mail.dat: cannot keep its owner: run as the game's user or as root"},
             Case{0, 4322, true,
                  "mail.dat: cannot keep its group: run as the game's user or as root"},
         }) {
        SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid) +
                     (c.fchown_fails ? " fchown fails" : " fchown works"));
        write_file("mail.dat", original(3));
        ASSERT_EQ(chown("mail.dat", c.uid, c.gid), 0);
        ASSERT_EQ(chmod("mail.dat", 0640), 0);
        struct stat before;
        ASSERT_EQ(stat("mail.dat", &before), 0);
        fault = Fault{c.fchown_fails ? "fchown" : "", 1, EPERM};
        if (c.fchown_fails) {
            try {
                pack();
                ADD_FAILURE() << "the rewrite went on without the owner";
            } catch (const files::FileError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } else {
            EXPECT_EQ(pack(), 2);
        }
        struct stat after;
        ASSERT_EQ(stat("mail.dat", &after), 0);
        EXPECT_EQ(read_file("mail.dat"), c.fchown_fails ? original(3) : packed(3));
        EXPECT_EQ(after.st_ino == before.st_ino, c.fchown_fails);
        EXPECT_EQ(after.st_uid, c.uid);
        EXPECT_EQ(after.st_gid, c.gid);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(names(), std::vector<std::string>{"mail.dat"});
    }
}

// The new file keeps the original's whole mode, the setgid and sticky bits with the rest, for
// a rewrite of records and for a replaced small file alike.
TEST_F(RewriteTest, WholeModeKept) {
    for (mode_t mode : {0640, 02660, 01644, 03664, 02600}) {
        SCOPED_TRACE(std::to_string(mode));
        write_file("mail.dat", original(3));
        ASSERT_EQ(chmod("mail.dat", mode), 0);
        EXPECT_EQ(pack(), 2);
        write_file("sysop.dat", " 25 \r\n");
        ASSERT_EQ(chmod("sysop.dat", mode), 0);
        replace_file("sysop.dat", "sysop.tmp", " 30 \r\n");
        for (const char* name : {"mail.dat", "sysop.dat"}) {
            struct stat after;
            ASSERT_EQ(stat(name, &after), 0);
            EXPECT_EQ(after.st_mode & 07777, mode) << name;
        }
    }
}

}  // namespace
}  // namespace records
