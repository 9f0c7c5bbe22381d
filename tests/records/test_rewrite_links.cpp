// Rewrites and record files against what others may leave in the game directory: links at the
// scratch name and at the original, stale scratch files in several spellings, records
// appended during a rewrite and a record written by an editor while the rewrite runs.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "files/file.h"
#include "files/testing/seams.h"
#include "records/record_file.h"
#include "records/rewrite.h"
#include "records/testing/seams.h"
#include "util/processes.h"
#include "util/required.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

std::string record(char c) {
    return std::string(500, c);
}

// Keeps the records that do not start with 'x'.
long pack() {
    return rewrite_records("mail.dat", "tmail.tmp", 500,
                           [](std::string_view r) { return r[0] != 'x'; });
}

class RewriteLinks : public ::testing::Test {
  protected:
    testutil::TempDir root;  // the game directory and an "outside" beside it
    fs::path game = root / "game";
    fs::path outside = root / "outside";
    void SetUp() override {
        fs::create_directory(game);
        fs::create_directory(outside);
        in_game = std::make_unique<testutil::InDirectory>(game);
    }
    void TearDown() override {
        in_game.reset();
        before_last_look = nullptr;
        files::system_calls = files::real_system_calls;
    }
    std::unique_ptr<testutil::InDirectory> in_game;
};

TEST_F(RewriteLinks, PlantedScratchLinksAndStaleSpellingsAreRemovedNotFollowed) {
    const fs::path victim = outside / "victim";
    write_file(victim, "secret\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(victim, game / "tmail.tmp");
    write_file(game / "TMAIL.TMP", "stale");
    write_file(game / "Tmail.Tmp", "stale");
    write_file(game / "mail.dat", record('a') + record('x') + record('b'));

    EXPECT_EQ(pack(), 2);
    EXPECT_EQ(read_file(victim), "secret\n");
    EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game / "mail.dat")));
    EXPECT_EQ(read_file(game / "mail.dat"), record('a') + record('b'));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(game)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"mail.dat"});
}

TEST_F(RewriteLinks, LinkedOriginalIsRewrittenAtItsEnd) {
    const fs::path shared = outside / "mail.dat";
    write_file(shared, record('a') + record('x') + "tail");
    fs::create_symlink(shared, game / "mail.dat");

    EXPECT_EQ(pack(), 1);
    EXPECT_TRUE(fs::is_symlink(game / "mail.dat"));
    EXPECT_EQ(fs::read_symlink(game / "mail.dat"), shared);
    EXPECT_EQ(read_file(shared), record('a') + "tail");
    EXPECT_FALSE(fs::exists(game / "tmail.tmp"));
    EXPECT_FALSE(fs::exists(outside / "tmail.tmp"));
}

TEST_F(RewriteLinks, LinkToAMissingFileIsAnErrorAndCreatesNothing) {
    fs::create_symlink(outside / "gone.dat", game / "mail.dat");
    try {
        pack();
        ADD_FAILURE() << "a dangling mail.dat was rewritten";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "mail.dat: is a link to a missing file");
    }
    EXPECT_THROW(RecordFile("mail.dat", 500), files::FileError);
    EXPECT_FALSE(fs::exists(outside / "gone.dat"));
    EXPECT_TRUE(fs::is_symlink(game / "mail.dat"));
    EXPECT_FALSE(fs::exists(game / "tmail.tmp"));
}

// The directory of a linked original is swapped for a link to another one just as the scratch
// file is made: the new file still goes where the original was found, and nothing is created
// or replaced in the other directory.
TEST_F(RewriteLinks, DirectorySwappedDuringTheRewriteCannotRedirectIt) {
    fs::create_directory(game / "sub");
    write_file(game / "sub" / "mail.dat", record('a') + record('x'));
    fs::create_symlink("sub/mail.dat", game / "mail.dat");
    write_file(outside / "mail.dat", "secret\n");
    static fs::path in, away;
    in = game;
    away = outside;
    files::system_calls.open = [](int dir, const char* path, int flags, mode_t mode) {
        static bool swapped = false;
        // The scratch file is made with no name (O_TMPFILE) or, where it cannot be, by name.
        const bool scratch = (flags & O_TMPFILE) == O_TMPFILE ||
                             std::string_view(path).find("tmail.tmp") != std::string_view::npos;
        if (!swapped && scratch) {
            swapped = true;
            fs::rename(in / "sub", in / "moved");
            fs::create_directory_symlink(away, in / "sub");
        }
        return files::real_system_calls.open(dir, path, flags, mode);
    };

    EXPECT_EQ(pack(), 1);
    EXPECT_EQ(read_file(outside / "mail.dat"), "secret\n");
    EXPECT_FALSE(fs::exists(outside / "tmail.tmp"));
    EXPECT_EQ(read_file(game / "moved" / "mail.dat"), record('a'));
    EXPECT_FALSE(fs::exists(game / "moved" / "tmail.tmp"));
}

// A FIFO or a device at mail.dat, or at the end of its link, is refused and left as it was:
// reading one waits forever or never ends, and a rewrite would put a regular file in its
// place. Each case runs in a child that an alarm ends should it hang.
struct NodeCase {
    const char* name;
    bool linked, device, rewrite;
};

void PrintTo(const NodeCase& c, std::ostream* out) {
    *out << c.name;
}

class SpecialFileAtARecordFile : public RewriteLinks,
                                 public testing::WithParamInterface<NodeCase> {};

TEST_P(SpecialFileAtARecordFile, IsRefused) {
    const NodeCase& c = GetParam();
    if (c.device && geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("making a device node needs root");
    const fs::path node = c.linked ? outside / "node" : game / "mail.dat";
    const int made =
        c.device ? mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) : mkfifo(node.c_str(), 0666);
    if (made != 0 && c.device && errno == EPERM)
        SKIP_OR_FAIL_UNDER_CI("making a device node is not allowed here, even as root");
    ASSERT_EQ(made, 0);
    if (c.linked) fs::create_symlink(node, game / "mail.dat");
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        try {
            if (c.rewrite)
                pack();
            else
                RecordFile("mail.dat", 500, Access::read_only);
        } catch (const files::FileError& e) {
            _exit(std::string(e.what()) == "mail.dat: is not a regular file" ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(fs::symlink_status(node).type(),
              c.device ? fs::file_type::character : fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(game / "tmail.tmp"));
    EXPECT_FALSE(fs::exists(outside / "tmail.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, SpecialFileAtARecordFile,
                         testing::Values(NodeCase{"FifoPacked", false, false, true},
                                         NodeCase{"LinkToFifoOpenedToRead", true, false, false},
                                         NodeCase{"LinkToDevicePacked", true, true, true}),
                         [](const testing::TestParamInfo<NodeCase>& info) {
                             return std::string(info.param.name);
                         });

// Another process appends two messages (one of them deleted) at the last moment, and the tail
// of the file grows into a whole record: all of it goes through the rule.
TEST_F(RewriteLinks, RecordsAppendedBeforeTheRenameAreKept) {
    write_file(game / "mail.dat", record('a') + record('x') + std::string(200, 'c'));
    before_last_look = [] {
        static bool done = false;
        if (done) return;
        done = true;
        pid_t child = fork();
        if (child == 0) {
            files::File f = files::File::open("mail.dat", O_WRONLY | O_APPEND);
            f.write(std::string(300, 'c') + record('x') + record('d'));
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    };
    EXPECT_EQ(pack(), 3);
    EXPECT_EQ(read_file(game / "mail.dat"), record('a') + record('c') + record('d'));
}

// An editor saving a record while a rewrite runs waits for it, then writes into the new file.
TEST_F(RewriteLinks, EditorWriteDuringARewriteLandsInTheNewFile) {
    write_file(game / "mail.dat", record('x') + record('a') + record('b'));
    RecordFile editor("mail.dat", 500);
    std::thread saver;
    static RecordFile* editing = nullptr;
    static std::thread* saving = nullptr;
    static std::filesystem::path original;
    editing = &editor;
    saving = &saver;
    original = game / "mail.dat";
    static bool waited;
    waited = false;
    before_last_look = [] {
        if (saving->joinable()) return;
        *saving = std::thread([] { editing->write(2, record('e')); });
        // Held until the save waits for the lock; it must not get through before the rename.
        waited = testutil::someone_waits_for_lock(original, 10);
    };
    EXPECT_EQ(pack(), 2);
    saver.join();
    EXPECT_TRUE(waited) << "the save did not wait for the rewrite's lock";
    EXPECT_EQ(read_file(game / "mail.dat"), record('a') + record('e'));
}

}  // namespace
}  // namespace records
