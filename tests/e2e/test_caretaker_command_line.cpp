// caretaker's command line: --help and --version on stdout, a wrong option or an operand
// refused as the GNU tools refuse them, and names in its messages escaped.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built caretaker as a child process in temporary directories and compares its exit
// status, stdout and stderr with exact expected text. The help and version texts and the message
// builder below feed the table in the first test, while the later tests spell out their own
// messages. Across the tests, status 0 means the request was met, 2 a wrong command line or
// setting, and 1 a request that was understood but could not be carried out. Each test makes its
// own directories, but the steps inside the last two tests build on the files left by the step
// before.
const char caretaker_help[] =
    "Usage: caretaker [OPTION]...\n"
    "The sysop's editor for the Orvane game files in the current directory.\n"
    "\n"
    "      --check          look the game files over for damage, changing nothing\n"
    "      --init-game-dir  copy the installation files this directory lacks\n"
    "      --undo [N]       take back the latest N changes of changes.log (1)\n"
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Run without an option in the game directory, on a terminal of at least 80 x 25.\n"
    "--check prints one line per problem, and nothing when the files are sound.\n"
    "\n"
    "Settings (environment):\n"
    "  ORVANE_CHARSET      utf8 or cp437 (default: from the locale)\n"
    "  ORVANE_ESCAPE_MS    wait after ESC for the rest of a key, 0 to 10000 ms\n"
    "                      (default 1000)\n"
    "  ORVANE_CONTACT      contact address shown on the quit screen\n"
    "  ORVANE_SUPPORT_BBS  support board shown on the quit screen\n";

// ORVANE_VERSION must expand to a string literal, since it is joined to its neighbours at compile
// time.
const std::string caretaker_version = "caretaker (Orvane companion programs) " ORVANE_VERSION
                                      "\n"
                                      "Copyright (c) 2026 the Orvane companion programs authors\n"
                                      "License: MIT\n";

// Gives the whole of stderr for a usage error, both lines and the last newline, because the table
// compares with == and not by substring.
std::string wrong(const std::string& what) {
    return "caretaker: " + what + "\nTry 'caretaker --help' for more information.\n";
}

// Options act in the order given, as the GNU tools' do.
TEST(CaretakerCommandLine, HelpVersionAndRefusals) {
    testutil::TempDir dir;
    // The arguments exclude the program name and must hold at least one entry, as the trace below
    // reads the first unconditionally. Several rows come in pairs that pin the order of action:
    // "-hx" prints the help before x is reached, while "-xh" stops at x with status 2.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, caretaker_help, ""},
        {{"-h"}, 0, caretaker_help, ""},
        {{"--help", "--version"}, 0, caretaker_help, ""},
        {{"--check", "--help"}, 0, caretaker_help, ""},
        {{"--version"}, 0, caretaker_version, ""},
        {{"-V", "menu1.ans"}, 0, caretaker_version, ""},
        {{"--chek"}, 2, "", wrong("unrecognized option '--chek'")},
        {{"--HELP"}, 2, "", wrong("unrecognized option '--HELP'")},
        {{"--chek", "--help"}, 2, "", wrong("unrecognized option '--chek'")},
        {{"--check=all"}, 2, "", wrong("option '--check' doesn't allow an argument")},
        {{"-x"}, 2, "", wrong("invalid option -- 'x'")},
        {{"-hx"}, 0, caretaker_help, ""},
        {{"-xh"}, 2, "", wrong("invalid option -- 'x'")},
        {{"menu1.ans"}, 2, "", wrong("extra operand 'menu1.ans'")},
        {{"--check", "player.dat"}, 2, "", wrong("extra operand 'player.dat'")},
        {{"--", "--check"}, 2, "", wrong("extra operand '--check'")},
        {{"--check", "--init-game-dir"}, 2, "", wrong("give --check or --init-game-dir, not both")},
        {{"-\x1b[2J"}, 2, "", wrong("invalid option -- '\\033'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::vector<std::string> argv = {ORVANE_BIN_DIR "/caretaker"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const testutil::RunResult r = testutil::run_program(argv, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // One directory serves all the rows, so a file left by any of them shows up here.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the command line alone touches no file";
}

// A misspelt setting is told on its own: the command line was right.
TEST(CaretakerCommandLine, MisspeltCharsetIsRefused) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    // The variable is set in the test's own process for the child to inherit, and removed straight
    // after the run so that later tests in this process do not see it.
    setenv("ORVANE_CHARSET", "ibm\x1b[2J437", 1);
    const testutil::RunResult r = testutil::run_program({ORVANE_BIN_DIR "/caretaker"}, dir.path());
    unsetenv("ORVANE_CHARSET");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Status 2 as for a wrong option, but without the line that points to --help.
    EXPECT_EQ(r.err, "caretaker: ORVANE_CHARSET is \"ibm\\033[2J437\": set it to utf8 or cp437\n");
}

// The installation folder is found beside the program: one whose path holds terminal codes
// is named with them escaped, in the error on stderr and in the report on stdout.
TEST(CaretakerCommandLine, ControlBytesInNamesAreEscaped) {
    testutil::TempDir place, game;
    // The name holds ESC, BEL and the single byte 0x9B, which is not valid UTF-8 on its own.
    // Messages must show them in octal: 0x1B as \033, 0x07 as \007 and 0x9B as \233.
    const fs::path root = place / "inst\x1b]0;owned\x07\x9b";
    const std::string shown = (place.path() / "inst\\033]0;owned\\007\\233").string();
    fs::create_directories(root / "bin");
    // The program has to run from a copy under root, so that the share/orvane folder it looks for
    // lies below the oddly named directory.
    fs::copy_file(ORVANE_BIN_DIR "/caretaker", root / "bin" / "caretaker");
    fs::permissions(root / "bin" / "caretaker", fs::perms::owner_all);
    const std::vector<std::string> argv = {(root / "bin" / "caretaker").string(),
                                           "--init-game-dir"};

    // The first run comes before share/orvane exists and must fail; the second uses the same
    // arguments once the folder is there.
    testutil::RunResult r = testutil::run_program(argv, game.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "caretaker: " + shown + "/share/orvane: No such file or directory\n");

    fs::create_directories(root / "share" / "orvane");
    testutil::write_file(root / "share" / "orvane" / "a\x1b[2J.ans", "picture");
    r = testutil::run_program(argv, game.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The copy's name is lower-cased, J becoming j. Only the message is escaped: the file on disk
    // keeps the raw ESC byte, as the read below shows.
    EXPECT_EQ(r.out, "copied a\\033[2j.ans\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testutil::read_file(game / "a\x1b[2j.ans"), "picture");
}

// --undo [N]: the latest N changes of changes.log taken back, one line printed for each, and
// the undo journaled in its turn; a wrong N is a usage error, an empty journal an error.
TEST(CaretakerCommandLine, UndoTakesBackTheLatestChanges) {
    testutil::TempDir dir;
    // Takes the arguments by value and puts the program and --undo in front, so undo({"1"}) runs
    // "caretaker --undo 1" and undo({}) leaves N out.
    auto undo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {ORVANE_BIN_DIR "/caretaker", "--undo"});
        return testutil::run_program(args, dir.path());
    };
    // Zero, no digits, digits with a tail, and a number beyond a 32-bit int. The loop variable
    // hides the function of the same name, so the message is built in full here.
    for (const char* wrong : {"0", "x", "1x", "9999999999"}) {
        const testutil::RunResult r = undo({wrong});
        EXPECT_EQ(r.status, 2) << wrong;
        EXPECT_EQ(r.err, std::string("caretaker: invalid number of changes: '") + wrong +
                             "'\nTry 'caretaker --help' for more information.\n")
            << wrong;
    }
    EXPECT_EQ(undo({"1", "2"}).status, 2);
    EXPECT_EQ(testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--undo", "--check"}, dir.path())
                  .status,
              2);
    // None of the refused runs may leave a file behind, not even an empty journal.
    EXPECT_TRUE(fs::is_empty(dir.path()));

    testutil::RunResult r = undo({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "caretaker: cannot undo: no change is recorded\n");

    // The moves per day, " 20 \r\n" to " 25 \r\n" (base64 IDIwIA0K, IDI1IA0K).
    testutil::write_file(dir / "sysop.dat", " 25 \r\n");
    // After the # come the bytes before the change, then those after it. The file written above
    // holds the second value, which is what lets the undo go ahead.
    testutil::write_file(dir / "changes.log",
                         "2027-01-04T15:33:00+01:00 cosysop caretaker sysop.dat - moves per day: "
                         "20 -> 25 #IDIwIA0K IDI1IA0K\n");
    r = undo({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "undone: sysop.dat - moves per day: 20 -> 25\n");
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 20 \r\n");
    // The undo, undone.
    r = undo({"1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "undone: sysop.dat - undone: moves per day: 20 -> 25\n");
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 25 \r\n");
    // Changed since by hand: refused, the file left alone.
    testutil::write_file(dir / "sysop.dat", " 30 \r\n");
    // The journal now holds three entries: the original change and two undos. The newest left 25
    // in the file, which now holds 30, so the run stops there; the empty stdout shows that no
    // older entry was taken back either.
    r = undo({"3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "caretaker: cannot undo: sysop.dat - undone: undone: moves per day: 20 -> 25 has "
              "changed since\n");
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 30 \r\n");
}

}  // namespace
