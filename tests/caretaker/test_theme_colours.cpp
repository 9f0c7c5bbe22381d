// caretaker's screens on any terminal theme: one session through every item of the main menu,
// on the demo game directory, presented as the terminal gets it and fed to an independent
// terminal emulator, which must find no cell left in the terminal's default colours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "caretaker/shell/main_menu.h"
#include "kit/console.h"
#include "records/date.h"
#include "util/run_program.h"
#include "util/temp_dir.h"
#include "util/theme_check.h"

namespace {

// The title on row 8 of a banner screen, or the menu's version label.
std::string screen_name(const kit::Screen& s) {
    if (s.row_text(24).substr(33, 11) == " Ver. 2.03 ") return "menu";
    return s.row_text(8).substr(25, 32);
}

TEST(ThemeColours, NoCaretakerScreenLeavesACellInTheTerminalsDefaultColours) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
    testutil::InDirectory in_dir(dir.path());
    records::set_fixed_date("12-24-2026");

    const std::string keys =
        "6248"                         // the menu's highlight
        "vny25\rx"                     // V: no reset, moves per day 25
        "iaabcdefgh.exe\rA module\r "  // I: an entry added
        "dx"                           // D
        "p2\r22222\r77\r"
        "2222222\r2\rxx"  // P: list, edit, gold, weapon picker
        "saNewbie\rx"     // S: one added
        "r\r2\r2\rxx"     // R: edit, the HitPts window
        "e2ANewcomer\rx"  // E: one added
        "tA"
        "A town event long enough to be kept\rFx"  // T: added, filtered
        "n2x"                                      // N
        "w\rA wall line that is long enough\rx"    // W: the line replaced
        "m\r P x"                                  // M: a message read, the pack
        "qy ";                                     // Q: the contact screen
    testutil::RecordingKeys script(keys);
    kit::screen = kit::Screen{};
    kit::set_key_source(&script);
    caretaker::main_menu();  // Q y ends it
    kit::set_key_source(nullptr);
    records::set_fixed_date(std::nullopt);
    EXPECT_EQ(script.used(), keys.size());

    std::set<std::string> seen;
    for (const kit::Screen& s : script.shown) seen.insert(screen_name(s));
    // Every screen was shown.
    EXPECT_EQ(seen, (std::set<std::string>{
                        "menu",
                        "        SYSOP  VARIABLES        ",
                        "           IGM  SETUP           ",
                        "         DUNGEON SETUP          ",
                        "              QUIT              ",
                        "         PLAYER  EDITOR         ",
                        "      SYSOP'S BUNCH EDITOR      ",
                        "     RULING MONSTER  EDITOR     ",
                        "  ENCOUNTERED MONSTERS  EDITOR  ",
                        "       TOWN EVENTS EDITOR       ",
                        "    NEWS  EDITOR/MAINTENANCE    ",
                        "    WALL  EDITOR/MAINTENANCE    ",
                        "    MAIL  EDITOR/MAINTENANCE    ",
                    }));
    EXPECT_NO_DEFAULT_COLOURS(script.frames);
}

}  // namespace
