// tidyup: the day-file purge and the mail pack through the library, and the built program's
// command line, silence and error report.
#include <gtest/gtest.h>

#include <map>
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
        for (const auto& n : names()) fs::remove(n);
        if (c.all_present)
            for (int d = 1; d <= 31; ++d)
                write_file(testutil::day_file(d), records::fixed_text("> day", 75));
        write_file("rn.dat", "town");
        write_file("7.dat", "not a day file");
        write_file("32.dat", "not a day file");
        records::set_fixed_date(c.date);
        EXPECT_TRUE(tidyup::run(records::day_file_name(), fail_on_report));
        EXPECT_EQ(names(),
                  (std::set<std::string>{c.today, "rn.dat", "7.dat", "32.dat", "mail.dat"}));
        EXPECT_EQ(read_file(c.today), c.all_present ? records::fixed_text("> day", 75) : "");
    }
}

TEST_F(TidyupTest, PurgeRemovesEverySpelling) {
    write_file("05.DAT", "x");
    write_file("05.dat", "y");
    write_file("07.Dat", "today");
    EXPECT_TRUE(tidyup::purge_day_files("07.dat", fail_on_report));
    EXPECT_EQ(names(), std::set<std::string>{"07.Dat"});
    EXPECT_EQ(read_file("07.Dat"), "today");
}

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
        for (int n : c.kept) expected += c.before[n - 1];
        write_file("mail.dat", before);
        const tidyup::MailPack pack = tidyup::pack_mail();
        EXPECT_EQ(pack.messages, static_cast<long>(c.before.size()));
        EXPECT_EQ(pack.dropped, static_cast<long>(c.before.size() - c.kept.size()));
        EXPECT_EQ(read_file("mail.dat"), expected);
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
    write_file("MAIL.DAT", mail("NEW", "ONE"));
    tidyup::pack_mail();
    EXPECT_EQ(names(), std::set<std::string>{"MAIL.DAT"});
    EXPECT_EQ(read_file("MAIL.DAT"), mail("NEW", "ONE"));
}

const std::string tidyup_bin = ORVANE_BIN_DIR "/tidyup";

const char tidyup_help[] =
    "Usage: tidyup [OPTION]... [DIR]\n"
    "Delete old news and pack the mail in DIR (the current directory by default).\n"
    "\n"
    "  -n, --dry-run  print what a run would do, changing nothing\n"
    "  -v, --verbose  print each change as it is made\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "DIR must be a game directory. The day files of every day but today (01.dat to\n"
    "31.dat) are deleted and mail.dat is packed, dropping the messages whose From\n"
    "field is blank. Without -n or -v nothing is printed on success; each failure is\n"
    "reported, the rest is done, and the status is 1. Started as root, it runs as the\n"
    "owner of DIR.\n"
    "\n"
    "Settings (environment):\n"
    "  ORVANE_LOCK_SECONDS  how long a file another program holds is waited for\n"
    "                       (default 60); then it is reported and left as it is\n";

const std::string tidyup_version = "tidyup (Orvane companion programs) " ORVANE_VERSION
                                   "\n"
                                   "Copyright (c) 2026 the Orvane companion programs authors\n"
                                   "License: MIT\n";

std::string wrong(const std::string& what) {
    return "tidyup: " + what + "\nTry 'tidyup --help' for more information.\n";
}

// The options act in the order given, as the GNU tools' do: --help or --version before a
// wrong option wins, a wrong one before them is the answer.
TEST(TidyupProgram, CommandLine) {
    testutil::TempDir dir;
    write_file(dir / "05.dat", "news");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, tidyup_help, ""},
        {{"-h"}, 0, tidyup_help, ""},
        {{"--help", "--chek"}, 0, tidyup_help, ""},
        {{"-nh"}, 0, tidyup_help, ""},
        {{"--version"}, 0, tidyup_version, ""},
        {{"-V", "a", "b"}, 0, tidyup_version, ""},
        {{"--chek"}, 2, "", wrong("unrecognized option '--chek'")},
        {{"--chek", "--help"}, 2, "", wrong("unrecognized option '--chek'")},
        {{"--dry-run=yes"}, 2, "", wrong("option '--dry-run' doesn't allow an argument")},
        {{"-x"}, 2, "", wrong("invalid option -- 'x'")},
        {{"-nx"}, 2, "", wrong("invalid option -- 'x'")},
        {{".", "mail.dat"}, 2, "", wrong("extra operand 'mail.dat'")},
        {{"--\x1b[2J"}, 2, "", wrong("unrecognized option '--\\033[2J'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> argv = {tidyup_bin};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testutil::RunResult r = testutil::run_program(argv, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"05.dat"})
        << "the command line alone touches no file";
}

// Everything in the directory, name by name with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename()] = e.is_regular_file() ? read_file(e.path()) : "(not a file)";
    return files;
}

// Where tidyup may work: a directory with a file the programs use, or with nothing but news
// and mail; anywhere else it deletes nothing and says why, with DIR as given or ".".
TEST(TidyupProgram, RunsOnlyInAGameDirectory) {
    struct Case {
        std::vector<std::string> entries;  // a name ending in "/" is a directory
        bool game;
    } cases[] = {
        {{"05.dat", "17.dat", "notes.txt"}, false},
        {{"05.dat", "tmail.tmp", "photos/"}, false},
        {{"mail.dat.bak"}, false},
        {{}, true},
        {{"05.dat", "17.DAT", "31.dat", "tmail.tmp"}, true},
        {{"MAIL.DAT"}, true},
        {{"notes.txt", "PLAYER.DAT"}, true},
        {{"notes.txt", "sysbunch.dat"}, true},
        {{"notes.txt", "monster.dat"}, true},
        {{"notes.txt", "EMONSTER.DAT"}, true},
        {{"notes.txt", "rn.dat"}, true},
        {{"notes.txt", "wall.dat"}, true},
        {{"notes.txt", "igmdata.dat"}, true},
        {{"notes.txt", "dundata.dat"}, true},
        {{"notes.txt", "sysop.dat"}, true},
        {{"notes.txt", "Menu1.ans"}, true},
        {{"notes.txt", "banner.ans"}, true},
        {{"notes.txt", "ca.ans"}, true},
        {{"notes.txt", "d01.map"}, true},
        {{"notes.txt", "D07.MAP"}, true},
        {{"notes.txt", "d08.map"}, false},
    };
    for (const auto& c : cases) {
        std::string listed;
        for (const auto& e : c.entries) listed += e + " ";
        SCOPED_TRACE(listed);
        for (bool given : {false, true}) {
            testutil::TempDir dir, elsewhere;
            for (const auto& e : c.entries) {
                if (e.back() == '/')
                    fs::create_directory(dir / e.substr(0, e.size() - 1));
                else
                    write_file(dir / e, e == "notes.txt" ? "notes" : "");
            }
            const auto before = snapshot(dir.path());
            std::vector<std::string> argv = {tidyup_bin};
            if (given) argv.push_back(dir.path().string());
            const testutil::RunResult r =
                testutil::run_program(argv, given ? elsewhere.path() : dir.path());
            if (c.game) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(r.err, "");
                EXPECT_TRUE(fs::exists(dir / "mail.dat") || fs::exists(dir / "MAIL.DAT"));
            } else {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, "tidyup: " + (given ? dir.path().string() : ".") +
                                     ": not a game directory; nothing was done\n");
                EXPECT_EQ(snapshot(dir.path()), before);
            }
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        }
    }
}

// --dry-run tells the run's actions one a line and changes nothing; --verbose then does
// exactly those, told in the past tense. The DIR given is worked on, not the directory run in.
TEST(TidyupProgram, DryRunTellsWhatTheRunThenDoes) {
    testutil::TempDir dir, elsewhere;
    const std::string today = testutil::today_day_file();
    std::vector<std::string> old;
    for (int d = 1; old.size() < 2; ++d)
        if (testutil::day_file(d) != today) old.push_back(testutil::day_file(d));
    const std::string second_upper = old[1].substr(0, 2) + ".DAT";
    write_file(dir / old[0], "news");
    write_file(dir / second_upper, "news");
    write_file(dir / "Mail.Dat", mail("A", "B") + mail("C", "") + mail("", "D") + mail("E", ""));
    write_file(dir / "notes.txt", "not ours");  // in a game directory, left alone
    write_file(dir / "player.dat", "");
    const auto before = snapshot(dir.path());

    for (const char* option : {"--dry-run", "-n"}) {
        const testutil::RunResult dry =
            testutil::run_program({tidyup_bin, option, dir.path().string()}, elsewhere.path());
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.err, "");
        EXPECT_EQ(dry.out, "would delete " + old[0] + "\nwould delete " + second_upper +
                               "\nwould create " + today +
                               "\nwould pack Mail.Dat: 2 of 4 messages dropped\n");
        EXPECT_EQ(snapshot(dir.path()), before) << option;
    }

    const testutil::RunResult run =
        testutil::run_program({tidyup_bin, "--verbose", dir.path().string()}, elsewhere.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "deleted " + old[0] + "\ndeleted " + second_upper + "\ncreated " + today +
                           "\npacked Mail.Dat: 2 of 4 messages dropped\n");
    EXPECT_EQ(snapshot(dir.path()),
              (std::map<std::string, std::string>{{today, ""},
                                                  {"Mail.Dat", mail("A", "B") + mail("", "D")},
                                                  {"notes.txt", "not ours"},
                                                  {"player.dat", ""}}));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));

    // Without mail.dat, and with today's file already there.
    fs::remove(dir / "Mail.Dat");
    EXPECT_EQ(testutil::run_program({tidyup_bin, "-n", dir.path().string()}, elsewhere.path()).out,
              "would create mail.dat\n");
    EXPECT_EQ(testutil::run_program({tidyup_bin, "-v", dir.path().string()}, elsewhere.path()).out,
              "created mail.dat\n");
    EXPECT_EQ(testutil::run_program({tidyup_bin, "-v", dir.path().string()}, elsewhere.path()).out,
              "packed mail.dat: 0 of 0 messages dropped\n");
}

// The name given as DIR may hold bytes that would drive the terminal the message lands on.
TEST(TidyupProgram, ControlBytesInANameAreEscaped) {
    testutil::TempDir parent;
    const fs::path dir = parent /
                         "game\x1b]0;owned\x07\x9b"
                         "2J";
    fs::create_directory(dir);
    write_file(dir / "notes.txt", "");
    const std::string shown = (parent.path() / "game\\033]0;owned\\007\\2332J").string();
    struct Case {
        fs::path given;
        std::string err;
    } cases[] = {
        {dir, "tidyup: " + shown + ": not a game directory; nothing was done\n"},
        {dir / "none", "tidyup: " + shown + "/none: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const testutil::RunResult r =
            testutil::run_program({tidyup_bin, c.given.string()}, parent.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(TidyupProgram, SilentRunPurgesAndPacks) {
    testutil::TempDir dir;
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
        if (held == "mail.dat") fs::remove(dir / "tmail.tmp");
        testutil::LockHolder holder(dir / held, F_RDLCK);
        ASSERT_TRUE(holder.held());
        testutil::RunResult r =
            testutil::run_program({"env", "ORVANE_LOCK_SECONDS=1", tidyup_bin}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tidyup: " + held + ": still in use after 1 s; not changed\n");
        EXPECT_EQ(read_file(dir / "mail.dat"), old_mail);
        std::set<std::string> left = names(dir.path());
        left.erase("mail.dat");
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
    fs::permissions(outside / "v", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(outside / "v", dir / "tmail.tmp");
    write_file(dir / "mail.dat", mail("A", "B") + mail("C", ""));
    testutil::RunResult r = testutil::run_program({tidyup_bin}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(outside / "v"), "secret\n");
    EXPECT_EQ(fs::status(outside / "v").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "mail.dat")));
    EXPECT_EQ(read_file(dir / "mail.dat"), mail("A", "B"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tmail.tmp")));
}

}  // namespace
