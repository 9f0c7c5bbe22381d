// The installation as a sysop meets it: `cmake --install` into a fresh prefix, a game
// directory made by the installed caretaker --init-game-dir, the manual pages, the Debian
// package unpacked into a temporary root, and the nightly-run units.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The manual sources and the files of data/ under this folder are the reference that installed
// copies are compared with.
const fs::path source_dir = ORVANE_SOURCE_DIR;

// Each name stands for a program in bin/, a page man/NAME.1 and a --version line beginning with
// the name, so an entry added here needs all three.
const std::vector<std::string> programs = {"caretaker", "morvakia", "tidyup"};

// The installation files of data/, in the order --init-game-dir reports them.
const std::vector<std::string> installation_files = {"banner.ans", "ca.ans",   "d01.map", "d02.map",
                                                     "d03.map",    "d04.map",  "d05.map", "d06.map",
                                                     "d07.map",    "menu1.ans"};

// Every file under `root`, as paths relative to it.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> found;
    // A link whose target is missing is not a directory, so it is listed like a file; the dangling
    // link case below counts on that.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) found.insert(fs::relative(e.path(), root).string());
    return found;
}

// Starts in / unless a folder is given, so callers that leave it out pass their file paths
// absolute.
testutil::RunResult run(const std::vector<std::string>& argv, const fs::path& dir = "/") {
    return testutil::run_program(argv, dir);
}

// Installs once for the whole suite, and the tests share the prefix. They must only read from it:
// a file left behind would fail the exact list in PutsEachFileInItsPlace whenever that test runs
// later.
class Installed : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new testutil::TempDir;
        const testutil::RunResult r = run(
            {ORVANE_CMAKE, "--install", ORVANE_BUILD_DIR, "--prefix", prefix_->path().string()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    static void TearDownTestSuite() {
        // Nothing else owns the folder object, so it is freed here; the null keeps a stale pointer
        // from outliving it when the tests are repeated in one process.
        delete prefix_;
        prefix_ = nullptr;
    }
    static fs::path prefix() { return prefix_->path(); }

  private:
    // Null except between the set-up and the tear-down of the suite, so prefix() may be called
    // only from its tests.
    static testutil::TempDir* prefix_;
};

testutil::TempDir* Installed::prefix_ = nullptr;

TEST_F(Installed, PutsEachFileInItsPlace) {
    // Gathered in full and compared as a set, so a file installed by mistake fails the test just
    // as a missing one does.
    std::set<std::string> expected;
    for (const std::string& p : programs) {
        expected.insert("bin/" + p);
        expected.insert("share/man/man1/" + p + ".1.gz");
        // The set compares names only; that a program may be executed has to be asked separately.
        EXPECT_EQ(access((prefix() / "bin" / p).c_str(), X_OK), 0) << p;
    }
    for (const std::string& f : installation_files) {
        expected.insert("share/orvane/" + f);
        EXPECT_EQ(testutil::read_file(prefix() / "share/orvane" / f),
                  testutil::read_file(source_dir / "data" / f))
            << f;
    }
    for (const char* f : {"orvane-tidyup@.service", "orvane-tidyup@.timer", "tidyup.crontab"})
        expected.insert(std::string("share/orvane/examples/") + f);
    expected.insert("share/doc/orvane-companions/changelog.gz");
    expected.insert("share/doc/orvane-companions/copyright");
    EXPECT_EQ(files_under(prefix()), expected);
    // The pages are the sources, compressed.
    for (const std::string& p : programs) {
        // With -c the page goes to standard output and the installed .gz stays as it is for the
        // other tests.
        const testutil::RunResult page =
            run({"gzip", "-dc", (prefix() / "share/man/man1" / (p + ".1.gz")).string()});
        EXPECT_EQ(page.out, testutil::read_file(source_dir / "man" / (p + ".1"))) << p;
    }
}

TEST_F(Installed, InitGameDirCopiesWhatIsMissingAndKeepsWhatIsThere) {
    // What the game directory holds before the run.
    struct Case {
        const char* name;
        std::string planted;  // a file of this name holding "redrawn"; "link": a dangling link
    } cases[] = {{"empty", ""},
                 {"redrawn", "menu1.ans"},
                 {"upper case", "MENU1.ANS"},
                 {"dangling link", "link"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir game;
        // Only a name at this point. Nothing creates the file, so a link to it dangles, and a copy
        // written through the link would make it appear.
        const fs::path outside = game / "outside";
        // The command runs one level down, so that the link's target lies outside the folder whose
        // files are listed at the end.
        fs::create_directory(game / "dir");
        if (c.planted == "link")
            fs::create_symlink(outside, game / "dir/menu1.ans");
        else if (!c.planted.empty())
            testutil::write_file(game / "dir" / c.planted, "redrawn");

        const testutil::RunResult r =
            run({(prefix() / "bin/caretaker").string(), "--init-game-dir"}, game / "dir");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::string report;
        std::set<std::string> expected_files;
        for (const std::string& f : installation_files) {
            // Whatever is planted stands in the way of menu1.ans: MENU1.ANS counts as the same
            // file although its case differs, and a dangling link counts as present although it
            // leads nowhere.
            const bool kept = f == "menu1.ans" && !c.planted.empty();
            // The report gives the installation's own spelling, so MENU1.ANS still yields "kept
            // menu1.ans: already here".
            report += kept ? "kept " + f + ": already here\n" : "copied " + f + "\n";
            // With MENU1.ANS planted, the folder must hold that name and no menu1.ans beside it.
            // "link" is a mark for the set-up and not a file name; the link itself is called
            // menu1.ans.
            expected_files.insert(kept && c.planted != "link" ? c.planted : f);
            if (!kept) {
                EXPECT_EQ(testutil::read_file(game / "dir" / f),
                          testutil::read_file(prefix() / "share/orvane" / f));
            }
        }
        EXPECT_EQ(r.out, report);
        if (c.planted == "link") {
            EXPECT_FALSE(fs::exists(outside)) << "nothing is written through a link";
        } else if (!c.planted.empty()) {
            EXPECT_EQ(testutil::read_file(game / "dir" / c.planted), "redrawn");
        }
        EXPECT_EQ(files_under(game / "dir"), expected_files) << "no scratch file, no examples";
        for (const std::string& f : installation_files) {
            struct stat st;
            // lstat looks at the link and not at its target, so the dangling link is passed over
            // as not regular. In the upper case run menu1.ans does not exist and is passed over as
            // well.
            if (lstat((game / "dir" / f).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                // A count of 2 would mean a hard link, and redrawing the game's file in place
                // would then change the installed one too.
                EXPECT_EQ(st.st_nlink, 1u) << f << ": a copy of its own";
            }
        }
    }
}

TEST_F(Installed, InitGameDirWorksFromAMovedInstallation) {
    testutil::TempDir moved, game;
    // Copied and not moved, because the other tests of the suite still need the prefix. bin/ and
    // share/ keep their places relative to each other.
    fs::copy(prefix(), moved / "orvane", fs::copy_options::recursive);
    const testutil::RunResult r =
        run({(moved / "orvane/bin/caretaker").string(), "--init-game-dir"}, game.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the number of files is compared, ten with the present list; the contents are covered by
    // the test before.
    EXPECT_EQ(files_under(game.path()).size(), installation_files.size());
}

// The build folder lays out share/orvane beside bin/ as an installation does, so the command
// works before installing and copies the files of data/ as they are.
TEST(InitGameDir, WorksFromTheBuildFolder) {
    testutil::TempDir game;
    const testutil::RunResult r =
        run({ORVANE_BIN_DIR "/caretaker", "--init-game-dir"}, game.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::string report;
    for (const std::string& f : installation_files) report += "copied " + f + "\n";
    EXPECT_EQ(r.out, report);
    for (const std::string& f : installation_files)
        EXPECT_EQ(testutil::read_file(game / f), testutil::read_file(source_dir / "data" / f)) << f;
}

TEST(InitGameDir, WithoutAShareFolderFailsAndWritesNothing) {
    // A copy of the program in a bin/ with no share/orvane beside it.
    testutil::TempDir bare, game;
    fs::create_directory(bare / "bin");
    // copy_file carries the permissions over, so the copy can be run.
    fs::copy_file(ORVANE_BIN_DIR "/caretaker", bare / "bin/caretaker");
    const testutil::RunResult r =
        run({(bare / "bin/caretaker").string(), "--init-game-dir"}, game.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The message names the folder with its links resolved, so a temporary folder that is reached
    // through a link must be resolved here too, or the texts would differ.
    const std::string share = fs::canonical(bare.path()).string();
    EXPECT_EQ(r.err, "caretaker: " + share + "/share/orvane: No such file or directory\n");
    EXPECT_TRUE(fs::is_empty(game.path()));
}

TEST(ManualPages, RenderWithoutWarningsAndHaveTheirSections) {
    if (std::string(ORVANE_GROFF).empty()) SKIP_OR_FAIL_UNDER_CI("groff is not installed");
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const fs::path path = source_dir / "man" / (program + ".1");
        const testutil::RunResult r = run({ORVANE_GROFF, "-man", "-ww", "-z", path.string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const std::string text = testutil::read_file(path);
        for (const char* section :
             {"NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"})
            EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos)
                << section;
    }
}

TEST(ManualPages, MatchTheProgramsVersionAndSettings) {
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const std::string page = testutil::read_file(source_dir / "man" / (program + ".1"));
        const std::string bin = ORVANE_BIN_DIR "/" + program;
        // "PROGRAM (Orvane companion programs) VERSION\n" first
        const std::string version = run({bin, "--version"}).out;
        const std::string first = version.substr(0, version.find('\n'));
        const std::string number = first.substr(first.rfind(' ') + 1);
        EXPECT_NE(page.find("\"orvane-companions " + number + "\""), std::string::npos) << number;
        // Every setting the help names is described under ENVIRONMENT.
        const std::string help = run({bin, "--help"}).out;
        const std::size_t environment = page.find("\n.SH ENVIRONMENT\n");
        const std::string described =
            page.substr(environment, page.find("\n.SH ", environment + 1) - environment);
        for (std::size_t at = help.find("ORVANE_"); at != std::string::npos;
             at = help.find("ORVANE_", at + 1)) {
            const std::string setting =
                help.substr(at, help.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at) - at);
            EXPECT_NE(described.find("\n.B " + setting + "\n"), std::string::npos) << setting;
        }
    }
}

// The README and tidyup's page give the same command for putting the units of a plain
// installation in place, from where the install puts them.
TEST(ManualPages, GiveTheReadmesCommandForTheUnits) {
    const auto copy_command = [](std::string text) {
        for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
            text.replace(at, 2, "-");
        const std::size_t at = text.find("cp /usr/local/share/orvane/examples/");
        if (at == std::string::npos) return std::string();
        return text.substr(at, text.find('\n', at) - at);
    };
    const std::string readme = copy_command(testutil::read_file(source_dir / "README.md"));
    EXPECT_EQ(readme, "cp /usr/local/share/orvane/examples/orvane-tidyup@.* /etc/systemd/system/");
    EXPECT_EQ(copy_command(testutil::read_file(source_dir / "man/tidyup.1")), readme);
}

TEST(DebianPackage, UnpacksAndItsProgramsRun) {
    if (std::string(ORVANE_DPKG_DEB).empty() || std::string(ORVANE_DPKG_SHLIBDEPS).empty())
        SKIP_OR_FAIL_UNDER_CI("dpkg-dev is not installed");
    testutil::TempDir out, root;
    const testutil::RunResult made =
        run({ORVANE_CPACK, "-G", "DEB", "--config", ORVANE_BUILD_DIR "/CPackConfig.cmake", "-B",
             out.path().string()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    std::vector<fs::path> debs;
    for (const fs::directory_entry& e : fs::directory_iterator(out.path()))
        if (e.path().extension() == ".deb") debs.push_back(e.path());
    ASSERT_EQ(debs.size(), 1u);
    const std::string deb = debs.front().filename().string();
    EXPECT_EQ(deb.rfind("orvane-companions_" ORVANE_VERSION "_", 0), 0u) << deb;

    const testutil::RunResult depends =
        run({ORVANE_DPKG_DEB, "-f", debs.front().string(), "Depends"});
    EXPECT_NE(depends.out.find("libc6"), std::string::npos) << depends.out;

    // dpkg -i, into a root of its own with its own package database: nothing of this machine's
    // is touched, and the package's libraries are this machine's.
    for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates"})
        fs::create_directories(root / d);
    testutil::write_file(root / "var/lib/dpkg/status", "");
    const testutil::RunResult installed =
        run({ORVANE_DPKG, "--root=" + root.path().string(), "--force-depends",
             "--force-script-chrootless", "-i", debs.front().string()});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    for (const std::string& p : programs) {
        const testutil::RunResult r = run({(root / "usr/bin" / p).string(), "--version"});
        EXPECT_EQ(r.status, 0) << p;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  p + " (Orvane companion programs) " ORVANE_VERSION);
    }
    EXPECT_TRUE(fs::exists(root / "usr/share/orvane/menu1.ans"));
    EXPECT_TRUE(fs::exists(root / "usr/share/man/man1/caretaker.1.gz"));

    // The nightly units in the system unit folder, as shipped, and enabled nowhere: the
    // package writes nothing under etc/.
    const fs::path unit_dir = root / "usr/lib/systemd/system";
    for (const char* unit : {"orvane-tidyup@.service", "orvane-tidyup@.timer"})
        EXPECT_EQ(testutil::read_file(unit_dir / unit),
                  testutil::read_file(source_dir / "data" / unit))
            << unit;
    EXPECT_FALSE(fs::exists(root / "etc"));
    EXPECT_FALSE(fs::exists(root / "usr/share/orvane/examples/orvane-tidyup@.service"));
    EXPECT_TRUE(fs::exists(root / "usr/share/orvane/examples/tidyup.crontab"));

    // Debian's package checker finds nothing at all, its informational and pedantic tags
    // included (no hardening tag, no unneeded section). A sanitized or debug build is not
    // hardened, and only its hardening tags are let pass.
    if (!std::string(ORVANE_LINTIAN).empty()) {
        const testutil::RunResult lint =
            run({ORVANE_LINTIAN, "-I", "--pedantic", debs.front().string()});
        EXPECT_EQ(lint.status, 0) << lint.err;
        std::string tags;
        std::istringstream lines(lint.out);
        for (std::string line; std::getline(lines, line);)
            if (ORVANE_HARDENED || line.find(": hardening-") == std::string::npos)
                tags += line + "\n";
        EXPECT_EQ(tags, "");
    } else if (testutil::under_ci()) {
        ADD_FAILURE() << "lintian is not installed";
    }

    // Some machines (containers) cannot take systemd; tests/run says so.
    if (std::string(ORVANE_SYSTEMD_ANALYZE).empty())
        SKIP_OR_FAIL_UNDER_CI("systemd-analyze is not installed: the units are not verified");
    {
        // The service names tidyup bare, for systemd's own search path; here it is pointed at
        // the installed program, and man at the installed manual pages its Documentation= names.
        testutil::TempDir units;
        std::string service = testutil::read_file(unit_dir / "orvane-tidyup@.service");
        const std::string bare = "\nExecStart=tidyup %f\n";
        const std::size_t at = service.find(bare);
        ASSERT_NE(at, std::string::npos);
        service.replace(at, bare.size(),
                        "\nExecStart=" + (root / "usr/bin/tidyup").string() + " %f\n");
        testutil::write_file(units / "orvane-tidyup@.service", service);
        fs::copy(unit_dir / "orvane-tidyup@.timer", units / "orvane-tidyup@.timer");
        setenv("MANPATH", (root / "usr/share/man").c_str(), 1);
        const testutil::RunResult r = run({ORVANE_SYSTEMD_ANALYZE, "verify",
                                           "./orvane-tidyup@.service", "./orvane-tidyup@.timer"},
                                          units.path());
        unsetenv("MANPATH");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// The unit's own limits (no new privileges, its capability bounding set) still let a root
// tidyup become the owner of the game directory: what it makes belongs to that user.
TEST(NightlyUnit, LetsTidyupBecomeTheDirectoryOwner) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) SKIP_OR_FAIL_UNDER_CI("needs root and a user named nobody");
    const std::string service = testutil::read_file(source_dir / "data/orvane-tidyup@.service");
    const auto setting = [&](const std::string& key) {
        const std::size_t at = service.find("\n" + key + "=");
        if (at == std::string::npos) return std::string();
        const std::size_t from = at + key.size() + 2;
        return service.substr(from, service.find('\n', from) - from);
    };
    EXPECT_EQ(setting("NoNewPrivileges"), "yes");
    // The capabilities the unit keeps, by their numbers in <linux/capability.h>.
    const std::map<std::string, int> numbers = {{"CAP_CHOWN", CAP_CHOWN},
                                                {"CAP_DAC_OVERRIDE", CAP_DAC_OVERRIDE},
                                                {"CAP_DAC_READ_SEARCH", CAP_DAC_READ_SEARCH},
                                                {"CAP_FOWNER", CAP_FOWNER},
                                                {"CAP_FSETID", CAP_FSETID},
                                                {"CAP_SETGID", CAP_SETGID},
                                                {"CAP_SETUID", CAP_SETUID}};
    std::set<int> kept;
    std::istringstream names(setting("CapabilityBoundingSet"));
    for (std::string name; names >> name;) {
        ASSERT_TRUE(numbers.count(name)) << "a capability this test does not know: " << name;
        kept.insert(numbers.at(name));
    }
    ASSERT_FALSE(kept.empty());

    testutil::TempDir game;
    testutil::write_file(game / "mail.dat", std::string(500, 'm'));
    for (const fs::path& p : {game.path(), game / "mail.dat"})
        ASSERT_EQ(chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const pid_t child = fork();
    if (child == 0) {
        // As systemd starts the service: no new privileges, and only the kept capabilities.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(100);
        for (int cap = 0; cap <= CAP_LAST_CAP; ++cap)
            if (!kept.count(cap) && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) _exit(101);
        // And, as ExecStart= gives it, the directory as its argument.
        if (chdir("/") != 0) _exit(102);
        execl(ORVANE_BIN_DIR "/tidyup", "tidyup", game.path().c_str(), static_cast<char*>(nullptr));
        _exit(103);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::size_t made = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(game.path())) {
        struct stat st;
        ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid) << e.path();
        ++made;
    }
    EXPECT_EQ(made, 2u) << "mail.dat and today's day file";
}

}  // namespace
