// The built caretaker's setup screens in a real terminal emulator (tmux, 80 x 25): changing
// the moves per day and adding a dungeon, then the files they leave; and a missing sysop.dat
// ending the program with the terminal put back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/pty.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using namespace std::chrono_literals;
using testutil::PaneCapture;
using testutil::TmuxSession;

// One dungeon's bytes in dundata.dat. The same builder makes the file at the start and the
// expected file at the end, so the add must append its entry and leave the first one byte for byte
// as it was.
std::string entry(const std::string& name, const std::string& description) {
    return testutil::module_entry_bytes(name, description);
}

TEST(SetupInTmux, ChangeTheMovesPerDayAndAddADungeon) {
    ASSERT_TRUE(testutil::tmux_available())
        << "tmux is not installed; the end-to-end tests need it";
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    // The number stands between two blanks and before CR LF; the change to 25 must keep that form,
    // and starting from 20 shows that a write took place.
    testutil::write_file(dir / "sysop.dat", " 20 \r\n");
    testutil::write_file(dir / "dundata.dat", entry("frostfel.dun", "~3Frostfell Caverns"));
    TmuxSession tmux({ORVANE_BIN_DIR "/caretaker"}, dir.path(), testutil::utf8_terminal_env());
    ASSERT_TRUE(tmux.wait_for_text(" Ver. 2.03 ")) << tmux.screen_text();

    // The 9 is below the least value, 10, so it is refused and the prompt stays open: the 25 that
    // follows is typed straight into it, with no menu keys again.
    tmux.send_text("vny9");
    tmux.send_key("Enter");
    ASSERT_TRUE(tmux.wait_for_text("**** Please Enter a Number between 10 and 99 ****"))
        << tmux.screen_text();
    tmux.send_text("25");
    tmux.send_key("Enter");
    ASSERT_TRUE(tmux.wait_for_text("*** Number of moves per day changed to >> 25 << ***"))
        << tmux.screen_text();
    // Captured before the space below, which takes the message away.
    PaneCapture p = tmux.capture();
    EXPECT_EQ(p.text(16, 6, 51), "*** Number of moves per day changed to >> 25 << ***");
    // The message starts in column 6 and the number 42 characters into it, so column 48 is the "2"
    // of 25. Its 26 is light green, 10, plus 16 for blinking.
    EXPECT_EQ(p.cell(16, 48).fg, 26);  // blinking light green on red
    EXPECT_EQ(p.cell(16, 48).bg, 4);
    EXPECT_EQ(p.cell(16, 6).bg, 1);
    // Read while caretaker is still running: the new number is in the file by the time the message
    // shows, not only after quitting.
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 25 \r\n");
    tmux.send_text(" ");
    ASSERT_TRUE(tmux.wait_for_text(" Ver. 2.03 ")) << tmux.screen_text();

    tmux.send_text("d");
    ASSERT_TRUE(tmux.wait_for_text("(FROSTFEL.DUN)")) << tmux.screen_text();
    tmux.send_text("a");
    ASSERT_TRUE(tmux.wait_for_text("* * * ADD A NEW DUNGEON * * *")) << tmux.screen_text();
    // Typed in lower case: the list shows the name in capitals, while the file keeps it as typed.
    tmux.send_text("deepmine.dun");
    tmux.send_key("Enter");
    ASSERT_TRUE(tmux.wait_for_text("Enter File Description >")) << tmux.screen_text();
    tmux.send_text("~6The Deep Mines");
    tmux.send_key("Enter");
    ASSERT_TRUE(tmux.wait_for_text("DONE...")) << tmux.screen_text();
    tmux.send_text(" ");
    ASSERT_TRUE(tmux.wait_for_text(" Ver. 2.03 ")) << tmux.screen_text();

    tmux.send_text("d");
    ASSERT_TRUE(tmux.wait_for_text("(DEEPMINE.DUN)")) << tmux.screen_text();
    // A capture is a picture of one moment, so the list needs a new one.
    p = tmux.capture();
    EXPECT_EQ(p.text(10, 3, 36), "DUNGEON #  1 >>>  Frostfell Caverns ");
    EXPECT_EQ(p.text(11, 3, 32), "DUNGEON #  2 >>>  The Deep Mines");
    // The 18 characters before the description put its first letter in column 3 + 18 = 21. The ~6
    // takes no column and gives colour 6; the file name at column 60 is back to 7.
    EXPECT_EQ(p.cell(11, 21).fg, 6);
    EXPECT_EQ(p.text(11, 60, 14), "(DEEPMINE.DUN)");
    EXPECT_EQ(p.cell(11, 60).fg, 7);
    tmux.send_text("e");
    ASSERT_TRUE(tmux.wait_for_text(" Ver. 2.03 ")) << tmux.screen_text();
    tmux.send_text("qy");
    ASSERT_TRUE(tmux.wait_for_text("Have a problem")) << tmux.screen_text();
    tmux.send_text("x");
    ASSERT_TRUE(tmux.wait_for_end());
    EXPECT_EQ(tmux.exit_status(), 0);

    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 25 \r\n");
    EXPECT_EQ(
        testutil::read_file(dir / "dundata.dat"),
        entry("frostfel.dun", "~3Frostfell Caverns") + entry("deepmine.dun", "~6The Deep Mines"));
    EXPECT_FALSE(std::filesystem::exists(dir / "sysop.tmp"));
}

TEST(SetupOnAPty, MissingOrUnreadableSysopDatEndsTheProgramAfterRestoringTheTerminal) {
    const struct {
        const char* what;
        // Puts sysop.dat into the state under test; the "missing" case does nothing, as the
        // installation files bring none.
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {},
         "caretaker: sysop.dat: No such file or directory\n"},
        {"empty", [](const std::filesystem::path& d) { testutil::write_file(d / "sysop.dat", ""); },
         "caretaker: sysop.dat: empty\n"},
        {"a FIFO", [](const std::filesystem::path& d) { mkfifo((d / "sysop.dat").c_str(), 0644); },
         "caretaker: sysop.dat: holds no number\n"},
        {"NULs past 64 KiB",
         [](const std::filesystem::path& d) {
             // 1 << 20 is 1 MiB, sixteen times 64 KiB, with no digit anywhere.
             testutil::write_file(d / "sysop.dat", std::string(1 << 20, '\0'));
         },
         "caretaker: sysop.dat: holds no number\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        testutil::copy_installation_files(dir.path());
        c.make(dir.path());
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {ORVANE_BIN_DIR "/caretaker"};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        testutil::PtyProcess p(options);
        // The menu comes up whatever state sysop.dat is in; the file matters only once "vn" asks
        // for the number.
        ASSERT_TRUE(p.read_until("Ver. 2.03", 5s));
        p.write("vn");
        auto status = p.wait(2s);
        // A plain open of a FIFO that nobody writes to blocks, so a caretaker that waited on it
        // would fail here.
        ASSERT_TRUE(status) << "still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(p.stderr_text(), c.message);
        EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
    }
}

}  // namespace
