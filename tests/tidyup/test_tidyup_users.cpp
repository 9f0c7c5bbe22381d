// The built tidyup against what the game directory holds and who owns it: a bad day file does
// not stop the rest of the run; started as root it runs as the directory's owner; links are
// followed only by the owner rule; a read-only mail.dat is refused, by two runs at once.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "records/text_line.h"
#include "util/day_files.h"
#include "util/mail_records.h"
#include "util/processes.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::mail_record;
using testutil::read_file;
using testutil::write_file;

const std::string tidyup_bin = ORVANE_BIN_DIR "/tidyup";

// Two day files that are not today's, whatever today is.
std::pair<std::string, std::string> other_days() {
    const std::string today = testutil::today_day_file();
    std::vector<std::string> days;
    for (const char* d : {"01.dat", "02.dat", "03.dat"})
        if (d != today) days.push_back(d);
    return {days[0], days[1]};
}

const std::string old_mail = mail_record("ANN", "BOB", 'a') + mail_record("ANN", "", 'b');
const std::string packed_mail = mail_record("ANN", "BOB", 'a');

// The uid and gid of `nobody`, or nothing when there is none or the tests are not root.
std::optional<std::pair<uid_t, gid_t>> nobody() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* user = getpwnam("nobody");
    if (!user) return std::nullopt;
    return std::pair{user->pw_uid, user->pw_gid};
}

TEST(TidyupRun, ADirectoryNamedLikeADayFileStopsNothingElse) {
    testutil::TempDir dir;
    const auto [bad, other] = other_days();
    fs::create_directory(dir / bad);
    write_file(dir / other, std::string(75, 'n'));
    write_file(dir / "mail.dat", old_mail);
    const testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tidyup: " + bad + ": Is a directory\n");
    EXPECT_TRUE(fs::is_directory(dir / bad));
    EXPECT_FALSE(fs::exists(dir / other));
    EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
}

// Root's run in a directory of the board's user works as that user, in the user's primary
// group whatever the directory's group: the files it creates are the user's. In a directory
// of root's it stays root.
TEST(TidyupRun, AsRootRunsAsTheOwnerOfTheGameDirectory) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody");
    struct Case {
        const char* what;
        uid_t dir_owner;
        gid_t dir_group;
        uid_t uid;  // of the day file made
        gid_t gid;
    };
    for (const Case& c : {
             Case{"the board's directory", user->first, user->second, user->first, user->second},
             Case{"the board's directory in root's group", user->first, 0, user->first,
                  user->second},
             Case{"root's directory", 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        write_file(dir / "mail.dat", old_mail);
        ASSERT_EQ(chown(dir.path().c_str(), c.dir_owner, c.dir_group), 0);
        ASSERT_EQ(chown((dir / "mail.dat").c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0775), 0);
        ASSERT_EQ(chmod((dir / "mail.dat").c_str(), 0664), 0);
        const testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(dir / "mail.dat"), packed_mail);
        struct stat today;
        ASSERT_EQ(stat((dir / testutil::today_day_file()).c_str(), &today), 0);
        EXPECT_EQ(today.st_uid, c.uid);
        EXPECT_EQ(today.st_gid, c.gid);
    }
}

// Run as the board's user, tidyup has that user's groups only, none of root's: a mail.dat of
// the user's reached only through a directory of a group of root's is out of its reach. Root's
// run is given supplementary groups here (root 0 and 4323), as cron's root has.
TEST(TidyupRun, AsRootKeepsNoneOfRootsGroups) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody");
    struct Groups {
        std::vector<gid_t> saved;
        Groups() {
            saved.resize(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
            saved.resize(static_cast<std::size_t>(
                std::max(getgroups(static_cast<int>(saved.size()), saved.data()), 0)));
        }
        ~Groups() { setgroups(saved.size(), saved.data()); }
    } restore;
    const std::vector<gid_t> groups = {0, 4323};
    ASSERT_EQ(setgroups(groups.size(), groups.data()), 0);
    const passwd* pw = getpwuid(user->first);
    ASSERT_NE(pw, nullptr);
    std::vector<gid_t> theirs(64);
    int count = static_cast<int>(theirs.size());
    ASSERT_GE(getgrouplist(pw->pw_name, user->second, theirs.data(), &count), 0);
    theirs.resize(static_cast<std::size_t>(count));
    for (gid_t root_group : groups) {
        if (std::find(theirs.begin(), theirs.end(), root_group) != theirs.end()) continue;
        SCOPED_TRACE("group " + std::to_string(root_group));
        testutil::TempDir dir, outside;
        ASSERT_EQ(chown(dir.path().c_str(), user->first, user->second), 0);
        ASSERT_EQ(chmod(outside.path().c_str(), 0755), 0);
        const fs::path shared = outside / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), 0, root_group), 0);
        ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
        write_file(shared / "mail.dat", old_mail);
        ASSERT_EQ(chown((shared / "mail.dat").c_str(), user->first, user->second), 0);
        fs::create_symlink(shared / "mail.dat", dir / "mail.dat");
        ASSERT_EQ(lchown((dir / "mail.dat").c_str(), user->first, user->second), 0);
        const testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("tidyup: mail.dat: ", 0), 0u) << r.err;
        EXPECT_EQ(read_file(shared / "mail.dat"), old_mail);
    }
}

// As root in root's game directory: a link of nobody's to a root-only file is refused and the
// file untouched; mail shared over a link of nobody's to nobody's file is packed, the link kept.
TEST(TidyupRun, LinksFollowedOnlyByTheOwnerRule) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root (to own links as another user) and a user nobody");
    testutil::TempDir dir, outside;
    write_file(outside / "secret", old_mail);
    ASSERT_EQ(chmod((outside / "secret").c_str(), 0600), 0);
    fs::create_symlink(outside / "secret", dir / "mail.dat");
    ASSERT_EQ(lchown((dir / "mail.dat").c_str(), user->first, user->second), 0);
    testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tidyup: mail.dat: refused: a link owned by another user\n");
    EXPECT_EQ(read_file(outside / "secret"), old_mail);

    fs::remove(dir / "mail.dat");
    fs::create_directory(outside / "shared");
    write_file(outside / "shared" / "mail.dat", old_mail);
    for (const fs::path& p : {outside / "shared", outside / "shared" / "mail.dat"})
        ASSERT_EQ(chown(p.c_str(), user->first, user->second), 0);
    fs::create_symlink(outside / "shared" / "mail.dat", dir / "mail.dat");
    ASSERT_EQ(lchown((dir / "mail.dat").c_str(), user->first, user->second), 0);
    r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "mail.dat"));
    EXPECT_EQ(read_file(outside / "shared" / "mail.dat"), packed_mail);
    struct stat st;
    ASSERT_EQ(stat((outside / "shared" / "mail.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user->first);
}

// Two runs at once on a mail.dat its user made read-only: both say so, neither touches it.
// As root the runs become the directory's owner, nobody, for whom the file is read-only too.
TEST(TidyupRun, TwoRunsOnAReadOnlyMailFileBothRefuseIt) {
    testutil::TempDir dir;
    write_file(dir / "mail.dat", old_mail);
    ASSERT_EQ(chmod((dir / "mail.dat").c_str(), 0444), 0);
    if (geteuid() == 0) {
        const auto user = nobody();
        if (!user) SKIP_OR_FAIL_UNDER_CI("as root, needs a user nobody to own the game directory");
        for (const fs::path& p : {dir.path(), dir / "mail.dat"})
            ASSERT_EQ(chown(p.c_str(), user->first, user->second), 0);
    }
    testutil::TempDir logs;
    const pid_t a = testutil::start_program({tidyup_bin}, dir.path(), logs / "a");
    const pid_t b = testutil::start_program({tidyup_bin}, dir.path(), logs / "b");
    EXPECT_EQ(testutil::wait_program(a), 1);
    EXPECT_EQ(testutil::wait_program(b), 1);
    for (const char* log : {"a", "b"})
        EXPECT_EQ(read_file(logs / log), "tidyup: mail.dat: Permission denied\n") << log;
    EXPECT_EQ(read_file(dir / "mail.dat"), old_mail);
    struct stat st;
    ASSERT_EQ(stat((dir / "mail.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_FALSE(fs::exists(dir / "tmail.tmp"));
}

// Root's run in a directory of root's stays root, so the way there must hold no link planted
// by another user: not in DIR, not in the way cd took (PWD); and when PWD does not tell the
// way, the run refuses. Each refusal touches nothing.
TEST(TidyupRun, AsRootTheWayToARootDirectoryIsJudgedByTheOwnerRule) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root (to own links as another user) and a user nobody");
    testutil::TempDir game, outside;
    const std::string old_day = other_days().first;
    const fs::path planted = outside / "planted";  // nobody's link to root's directory
    fs::create_directory_symlink(game.path(), planted);
    ASSERT_EQ(lchown(planted.c_str(), user->first, user->second), 0);
    const fs::path roots = outside / "roots";  // root's own link
    fs::create_directory_symlink(game.path(), roots);

    const std::string refused = ": refused: a link owned by another user\n";
    const std::string unchecked =
        "tidyup: cannot check how the current directory was reached; run tidyup DIR\n";
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        fs::path cwd;
        std::string err;  // empty: the run goes ahead
    } cases[] = {
        {"DIR through nobody's link",
         {tidyup_bin, planted.string()},
         outside.path(),
         "tidyup: " + planted.string() + refused},
        {"DIR with the link on the way",
         {tidyup_bin, (planted / ".").string()},
         outside.path(),
         "tidyup: " + (planted / ".").string() + refused},
        {"cd through nobody's link", {tidyup_bin}, planted, "tidyup: ." + refused},
        {"PWD missing", {"env", "-u", "PWD", tidyup_bin}, game.path(), unchecked},
        {"PWD names another directory",
         {"env", "PWD=" + outside.path().string(), tidyup_bin},
         game.path(),
         unchecked},
        {"PWD names no directory",
         {"env", "PWD=" + (outside / "gone").string(), tidyup_bin},
         game.path(),
         unchecked},
        {"PWD not a path", {"env", "PWD=.", tidyup_bin}, game.path(), unchecked},
        {"DIR through root's link", {tidyup_bin, roots.string()}, outside.path(), ""},
        {"cd through root's link", {tidyup_bin}, roots, ""},
        {"DIR given, PWD missing",
         {"env", "-u", "PWD", tidyup_bin, game.path().string()},
         outside.path(),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(game / old_day, std::string(75, 'n'));
        write_file(game / "mail.dat", old_mail);
        const testutil::RunResult r = testutil::run_program(c.argv, c.cwd);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(fs::exists(game / old_day), !c.err.empty());
        EXPECT_EQ(read_file(game / "mail.dat"), c.err.empty() ? packed_mail : old_mail);
        if (!c.err.empty()) {
            EXPECT_FALSE(fs::exists(game / testutil::today_day_file())) << "nothing made";
        }
        fs::remove(game / testutil::today_day_file());
    }
}

// A directory of nobody's reached through nobody's link: the rule lets the link lead to its
// owner's own directory, and the run is nobody's.
TEST(TidyupRun, ALinkToItsOwnersDirectoryIsFollowed) {
    const auto user = nobody();
    if (!user) SKIP_OR_FAIL_UNDER_CI("needs root (to own links as another user) and a user nobody");
    testutil::TempDir game, outside;
    write_file(game / "mail.dat", old_mail);
    for (const fs::path& p : {game.path(), game / "mail.dat"})
        ASSERT_EQ(chown(p.c_str(), user->first, user->second), 0);
    const fs::path link = outside / "game";
    fs::create_directory_symlink(game.path(), link);
    ASSERT_EQ(lchown(link.c_str(), user->first, user->second), 0);
    const testutil::RunResult r =
        testutil::run_program({tidyup_bin, link.string()}, outside.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(game / "mail.dat"), packed_mail);
    struct stat today;
    ASSERT_EQ(stat((game / testutil::today_day_file()).c_str(), &today), 0);
    EXPECT_EQ(today.st_uid, user->first);
}

}  // namespace
