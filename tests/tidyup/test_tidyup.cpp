// tidyup: the day-file purge and the mail pack through the library, and the built program's
// command line, silence and error report.
#include <gtest/gtest.h>

#include <set>

#include "records/date.h"
#include "records/fault_support.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"
#include "util/day_files.h"
#include "util/lock_holder.h"
#include "util/record_bytes.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// Tests tidyup in two ways. The TidyupTest cases call the library inside the test process, in a
// temporary directory and, where the date matters, with a fixed one; the TidyupProgram cases
// mostly run the built binary on the real clock and compare its status, output and the files it
// leaves. Directory listings are compared as whole sets, so a leftover or missing file fails
// whatever order the directory gives. Mail is built as 500-byte records, which the pack keeps or
// drops by the From field.
std::set<std::string> names(const fs::path& dir = ".") {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename());
    return found;
}

// A mail record: To at 0, From at 25, and the six text lines from 50 filled with `body`.
std::string mail(const std::string& to, const std::string& from, char body = 'm') {
    return testutil::RecordBytes(500)
        .text(0, 25, to)
        .text(25, 25, from)
        .raw(50, std::string(450, body));
}

// Passed as the error callback: an error that the purge or run would merely report becomes a test
// failure, and since ADD_FAILURE does not return from the test, the later checks still run.
void fail_on_report(const std::exception& e) {
    ADD_FAILURE() << "reported: " << e.what();
}

class TidyupTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    void TearDown() override { records::set_fixed_date(std::nullopt); }
};

TEST_F(TidyupTest, PurgeKeepsOnlyToday) {
    struct Case {
        const char* date;
        bool all_present;
        std::string today;
    } cases[] = {
        {"05-07-2024", true, "07.dat"},
        {"05-07-2024", false, "07.dat"},
        {"12-31-2024", true, "31.dat"},
        {"03-01-2025", false, "01.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // names() has built its whole set before the first removal, so deleting files does not
        // disturb the loop. This also clears the mail.dat left by the case before.
        for (const auto& n : names()) fs::remove(n);
        if (c.all_present)
            for (int d = 1; d <= 31; ++d)
                write_file(testutil::day_file(d), records::fixed_text("> day", 75));
        write_file("rn.dat", "town");
        // One digit, or a number above 31, does not make a day file, so both names must survive
        // the purge.
        write_file("7.dat", "not a day file");
        write_file("32.dat", "not a day file");
        records::set_fixed_date(c.date);
        EXPECT_TRUE(tidyup::run(fail_on_report));
        // mail.dat is expected although no case writes it: run() also packs the mail and leaves
        // the file behind.
        EXPECT_EQ(names(),
                  (std::set<std::string>{c.today, "rn.dat", "7.dat", "32.dat", "mail.dat"}));
        // Today's file keeps its bytes when it was there and is created empty when it was not.
        EXPECT_EQ(read_file(c.today), c.all_present ? records::fixed_text("> day", 75) : "");
    }
}

TEST_F(TidyupTest, PurgeRemovesEverySpelling) {
    write_file("05.DAT", "x");
    write_file("05.dat", "y");
    write_file("07.Dat", "today");
    // Today's name is matched without regard to case, so 07.Dat is kept under its own spelling,
    // while both spellings of day 05 go.
    EXPECT_TRUE(tidyup::purge_day_files("07.dat", fail_on_report));
    EXPECT_EQ(names(), std::set<std::string>{"07.Dat"});
    EXPECT_EQ(read_file("07.Dat"), "today");
}

// Only a From that is empty or all blanks drops a record; ` x` has a leading blank but still
// counts as a sender. The survivors keep their order and bytes.
TEST_F(TidyupTest, PackDropsBlankFrom) {
    const std::string blank(25, ' ');
    struct Case {
        std::vector<std::string> before;
        std::vector<int> kept;
    } cases[] = {
        {{mail("A", "F1"), mail("A", ""), mail("A", "F3"), mail("A", blank), mail("A", "F5")},
         {1, 3, 5}},
        {{mail("", "FROM")}, {1}},  // a blank To does not matter here
        {{mail("A", " x")}, {1}},
        {{mail("A", ""), mail("B", "")}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::string before, expected;
        for (const auto& m : c.before) before += m;
        // `kept` holds positions counted from 1, so {1, 3, 5} picks elements 0, 2 and 4.
        for (int n : c.kept) expected += c.before[n - 1];
        write_file("mail.dat", before);
        EXPECT_EQ(tidyup::pack_mail(), static_cast<long>(c.kept.size()));
        EXPECT_EQ(read_file("mail.dat"), expected);
        // The scratch file must be gone after the pack, and mail.dat must remain even when no
        // record is left in it.
        EXPECT_EQ(names(), std::set<std::string>{"mail.dat"});
    }
}

TEST_F(TidyupTest, PackWithoutMailLeavesEmptyMail) {
    tidyup::pack_mail();
    EXPECT_EQ(read_file("mail.dat"), "");
}

// A tmail.tmp left by an interrupted run holds more records than the new mail: none of
// them may come through.
TEST_F(TidyupTest, StaleScratchFileAddsNothing) {
    write_file("tmail.tmp", mail("OLD", "ONE") + mail("OLD", "TWO") + mail("OLD", "THREE"));
    // The upper-case spelling has to survive the pack, with no second mail.dat appearing beside
    // it.
    write_file("MAIL.DAT", mail("NEW", "ONE"));
    tidyup::pack_mail();
    EXPECT_EQ(names(), std::set<std::string>{"MAIL.DAT"});
    EXPECT_EQ(read_file("MAIL.DAT"), mail("NEW", "ONE"));
}

const std::string tidyup_bin = ORVANE_BIN_DIR "/tidyup";

TEST(TidyupProgram, CommandLine) {
    testutil::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        bool on_stdout;
    } cases[] = {
        {{"--help"}, 0, true},    {{"--version"}, 0, true},    {{"-x"}, 2, false},
        {{"mail.dat"}, 2, false}, {{"--help", "x"}, 2, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {tidyup_bin};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testutil::RunResult r = testutil::run_program(argv, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // Exactly one stream speaks: help and version on standard output with status 0, the usage
        // line on standard error with status 2.
        EXPECT_EQ(r.out.empty(), !c.on_stdout) << c.args[0];
        EXPECT_EQ(r.err.empty(), c.on_stdout) << c.args[0];
        if (c.status == 2) {
            EXPECT_EQ(r.err, "usage: tidyup [--help | --version]\n");
        }
        if (c.args[0] == "--version") {
            EXPECT_EQ(r.out, "tidyup " ORVANE_VERSION "\n");
        }
    }
    EXPECT_TRUE(names(dir.path()).empty()) << "the command line alone touches no file";
}

TEST(TidyupProgram, SilentRunPurgesAndPacks) {
    testutil::TempDir dir;
    // The program reads the clock itself, so the day is noted before and after the run; if
    // midnight falls between, either day's file may be the one kept.
    const std::string before = testutil::today_day_file();
    for (int d = 1; d <= 31; ++d) write_file(dir / testutil::day_file(d), "news");
    write_file(dir / "mail.dat", mail("A", "B") + mail("C", "") + mail("", "D"));
    write_file(dir / "tmail.tmp", mail("X", "Y"));
    testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    const std::string after = testutil::today_day_file();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::set<std::string> left = names(dir.path());
    left.erase("mail.dat");
    EXPECT_TRUE(left == std::set<std::string>{before} || left == std::set<std::string>{after});
    EXPECT_EQ(read_file(dir / "mail.dat"), mail("A", "B") + mail("", "D"));
}

TEST(TidyupProgram, FileErrorReportedAndOriginalKept) {
    testutil::TempDir dir;
    const std::string old_mail = mail("A", "B") + mail("C", "");
    write_file(dir / "mail.dat", old_mail);
    // A directory at the scratch name cannot be opened for writing even by root, so the pack fails
    // before mail.dat is replaced.
    fs::create_directory(dir / "tmail.tmp");
    testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tidyup: tmail.tmp: Is a directory\n");
    EXPECT_EQ(read_file(dir / "mail.dat"), old_mail);
}

TEST(TidyupProgram, LockLimitSetting) {
    struct Case {
        const char* value;
        long seconds;
    } cases[] = {
        {nullptr, 60}, {"", 60},         {"1", 1},
        {"2", 2},      {"60", 60},       {"007", 7},
        {"0", 60},     {"-1", 60},       {"+5", 60},
        {" 5", 60},    {"5 ", 60},       {"1.5", 60},
        {"5s", 60},    {"abc", 60},      {"0x10", 60},
        {"00", 60},    {"86400", 86400}, {"99999999999999999999", 1'000'000'000},
    };
    // Only a plain run of digits with a value above zero is taken, in decimal, so `007` gives 7.
    // Unset, empty, zero, signed, spaced or otherwise mixed text falls back to 60, and a number
    // too large is capped at 1,000,000,000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(tidyup::lock_limit(c.value), c.seconds);
    }
}

// mail.dat, or the scratch file of another pack, held by another program past the limit: told,
// left as it is, the day files still purged, and the run ends with status 1.
TEST(TidyupProgram, AFileHeldPastTheLockLimitIsLeftAsItIs) {
    for (const std::string held : {"mail.dat", "tmail.tmp"}) {
        SCOPED_TRACE(held);
        testutil::TempDir dir;
        const std::string today = testutil::today_day_file();
        for (int d = 1; d <= 31; ++d) write_file(dir / testutil::day_file(d), "news");
        const std::string old_mail = mail("A", "B") + mail("C", "");
        write_file(dir / "mail.dat", old_mail);
        write_file(dir / "tmail.tmp", mail("X", "Y"));
        // With mail.dat held, a scratch file left here could still be in the directory afterwards
        // and upset the listing check below.
        if (held == "mail.dat") fs::remove(dir / "tmail.tmp");
        // A read lock is enough to block the pack, because it conflicts with the write lock needed
        // to change a file.
        testutil::LockHolder holder(dir / held, F_RDLCK);
        ASSERT_TRUE(holder.held());
        // The limit is cut to 1 second through the environment; the default would make each round
        // wait 60.
        testutil::RunResult r =
            testutil::run_program({"env", "ORVANE_LOCK_SECONDS=1", tidyup_bin}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tidyup: " + held + ": still in use after 1 s; not changed\n");
        EXPECT_EQ(read_file(dir / "mail.dat"), old_mail);
        std::set<std::string> left = names(dir.path());
        left.erase("mail.dat");
        // When mail.dat is the held file this second erase finds nothing and does no harm.
        left.erase(held);
        // The run may have begun the day before the test looked.
        EXPECT_TRUE(left == std::set<std::string>{today} ||
                    left == std::set<std::string>{testutil::today_day_file()})
            << left.size();
        if (held == "tmail.tmp") {
            EXPECT_EQ(read_file(dir / "tmail.tmp"), mail("X", "Y"));
        }
    }
}

// The nightly run as root over a directory its users can write: a link planted at the scratch
// name gets no byte, and mail.dat stays a file of its own.
TEST(TidyupProgram, PlantedScratchLinkWritesNothingOutside) {
    testutil::TempDir dir, outside;
    write_file(outside / "v", "secret\n");
    // Owner-only permissions are set so that the later check also notices a mode change made
    // through the link.
    fs::permissions(outside / "v", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(outside / "v", dir / "tmail.tmp");
    write_file(dir / "mail.dat", mail("A", "B") + mail("C", ""));
    testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(outside / "v"), "secret\n");
    EXPECT_EQ(fs::status(outside / "v").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // symlink_status looks at the name itself. Had the link been renamed over mail.dat, a check
    // that follows links would still see a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "mail.dat")));
    EXPECT_EQ(read_file(dir / "mail.dat"), mail("A", "B"));
    // Asked without following links, so a link still standing at the scratch name would be found
    // whatever it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tmail.tmp")));
}

}  // namespace
