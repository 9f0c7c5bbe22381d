// Main-menu item V driven by scripts of keys: the reset and its confirmation, the entry loop
// for the moves per day, and the bytes of sysop.dat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "caretaker/shell/sysop_variables.h"
#include "files/file.h"
#include "kit/console.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory as the working directory, holding the installation
// files and a sysop.dat of 20 moves. run plays a script of keys into the screen, and the test then
// reads kit::screen for what was drawn and the directory for what was written or deleted. Both
// outlive the run, so a script that stops at a prompt leaves that prompt's picture to inspect.
class SysopVariables : public testing::Test {
  protected:
    // The tests count on this start of 20: a refused entry must leave exactly these bytes, and a
    // test that needs other contents overwrites or removes the file first.
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        testutil::write_file(dir / "sysop.dat", " 20 \r\n");
    }

    // Runs the screen on the keys; true when it returned, false when the keys ran out.
    bool run(const std::string& keys) {
        // A script cut short is the way to stop at a chosen prompt, so many tests expect false
        // here and check the rows drawn up to that point.
        return testutil::run_screen(caretaker::sysop_variables, keys);
    }

    // Columns count from 1 as on the screen while substr counts from 0, so text(10, 6, 60) takes
    // indexes 5 to 64 of row 10.
    std::string text(int row, int col, int width) const {
        return kit::screen.row_text(row).substr(col - 1, width);
    }
    // Keyed by the name exactly as spelled, so mail.dat and MAIL.DAT are two entries, and
    // comparing two maps shows a file that was lost, added or altered.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path()))
            // The installed files and the change journal are not the game's files.
            if (e.path().extension() != ".ans" && e.path().extension() != ".map" &&
                e.path().filename() != "changes.log" && e.path().filename() != "changes.d")
                found[e.path().filename().string()] = testutil::read_file(e.path());
        return found;
    }

    // dir has to stand before in_dir: members are built in this order, so the directory exists
    // when in_dir uses its path, and in_dir is destroyed first, before the directory it refers to.
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(SysopVariables, ResetDeletesTheFiveFilesInEverySpellingAndNothingElse) {
    // The first six names are spellings of five files, mail.dat being there twice. The others,
    // monster.dat beside emonster.dat among them, have to survive.
    for (const char* name : {"mail.dat", "MAIL.DAT", "fcall.dat", "Player.Dat", "realm.dat",
                             "WALL.dat", "sysbunch.dat", "monster.dat", "emonster.dat",
                             "igmdata.dat", "dundata.dat", "01.dat", "rn.dat", "temp.dat"})
        testutil::write_file(dir / name, std::string("bytes of ") + name);
    // The snapshot also holds the sysop.dat from SetUp, so the comparison below proves that a
    // reset leaves the moves per day alone.
    auto before = files();
    // The first y asks for the reset and the second confirms it.
    EXPECT_FALSE(run("yy"));  // the keys run out at [MORE]
    for (const char* gone :
         {"mail.dat", "MAIL.DAT", "fcall.dat", "Player.Dat", "realm.dat", "WALL.dat"})
        before.erase(gone);
    EXPECT_EQ(files(), before);

    EXPECT_EQ(text(8, 26, 32), "        SYSOP  VARIABLES        ");
    EXPECT_EQ(text(10, 1, 41), "     Do You Want To RESET The Game  [y/N]");
    // Column 25 is the T that ends RESET, which fills columns 21 to 25.
    EXPECT_EQ(kit::screen.cell(10, 25).fg, 10);  // "RESET"
    EXPECT_EQ(text(12, 1, 23), "     Are You SURE [y/N]");
    EXPECT_EQ(text(13, 1, 46), "     * * * NOW RESETTING GAME DATA FILES * * *");
    EXPECT_EQ(kit::screen.cell(13, 6).fg, 10);
    // The stars stand at columns 6, 8 and 10 and the words start at 12, so these two cells show
    // that stars and words differ in colour.
    EXPECT_EQ(kit::screen.cell(13, 12).fg, 2);
    EXPECT_EQ(text(15, 1, 6), "DONE. ");
    EXPECT_EQ(text(17, 1, 7), "[MORE] ");
    // In DONE. columns 1 and 5 are the D and the full stop; in [MORE] one column further on they
    // are the M and the closing bracket, so both ends of each coloured stretch are checked.
    for (int col : {1, 5}) {
        EXPECT_EQ(kit::screen.cell(15, col).fg, 5);
        EXPECT_EQ(kit::screen.cell(17, col + 1).fg, 5);
    }
}

TEST_F(SysopVariables, ResetWithNoneOfTheFilesCompletes) {
    EXPECT_FALSE(run("Yy"));
    EXPECT_EQ(text(15, 1, 5), "DONE.");
    EXPECT_EQ(text(17, 1, 6), "[MORE]");
    // Files that are not there are no error, and the reset makes no empty ones in their place.
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"sysop.dat", " 20 \r\n"}}));
}

TEST_F(SysopVariables, RefusedResetDeletesNothingAndGoesOnToTheMovesPerDay) {
    testutil::write_file(dir / "player.dat", "players");
    testutil::write_file(dir / "mail.dat", "mail");
    // The first two scripts back out at the second question, by n and by Enter; the others refuse
    // the first. In "Ny" the y is left for the change question, so rows 10 and 12 are still on the
    // screen behind the entry prompt.
    for (const char* keys : {"yn", "y\r", "n", "\r", "Ny"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(run(keys));
        EXPECT_EQ(testutil::read_file(dir / "player.dat"), "players");
        EXPECT_EQ(testutil::read_file(dir / "mail.dat"), "mail");
        // The second banner, with the current setting, waits for the change question.
        EXPECT_EQ(text(10, 6, 60), "The current setting for number of moves per day is  >> 20 <<");
        EXPECT_EQ(kit::screen.cell(10, 6).fg, 9);
        // Counting from column 6, the 20 stands at columns 61 and 62 and the closing << at 64 and
        // 65, so the number has a colour of its own between two cells of the sentence's.
        EXPECT_EQ(kit::screen.cell(10, 61).fg, 10);
        EXPECT_EQ(kit::screen.cell(10, 64).fg, 9);
        EXPECT_EQ(text(12, 6, 41), "Do you want to change the setting (y/N) ?");
        EXPECT_EQ(kit::screen.cell(12, 6).fg, 8);
    }
}

TEST_F(SysopVariables, NoChangeLeavesSysopDatAsItWas) {
    // The number ends at the comma, so 33 is shown, yet the ,7 and the second line must still be
    // in the file afterwards: without a change nothing is rewritten or tidied.
    testutil::write_file(dir / "sysop.dat", "  33,7\r\nsecond line\r\n");
    EXPECT_TRUE(run("nn"));
    EXPECT_EQ(text(10, 60, 6), " 33 <<");
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), "  33,7\r\nsecond line\r\n");
    EXPECT_TRUE(run("n\r"));
}

TEST_F(SysopVariables, EntryLoopInsistsOn10To99) {
    // An entry is taken by its leading number, so 25xyz stores 25. In the last case the backspace
    // removes the 9 and leaves 25.
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused, asked again
    } cases[] = {{"10", " 10 \r\n"},    {"99", " 99 \r\n"},     {"9", nullptr},
                 {"100", nullptr},      {"", nullptr},          {"abc", nullptr},
                 {"25xyz", " 25 \r\n"}, {"12.5", " 12.5 \r\n"}, {"9\b25", " 25 \r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted case overwrites the file, so each pass starts again from 20.
        testutil::write_file(dir / "sysop.dat", " 20 \r\n");
        const std::string keys = std::string("ny") + c.typed + "\r";
        // Both outcomes are still waiting for keys: an accepted value for one more key after its
        // message, a refused one for a new entry.
        EXPECT_FALSE(run(keys));
        EXPECT_EQ(text(13, 6, 38), "Enter new # moves per day (10 - 99)  >");
        EXPECT_EQ(kit::screen.cell(13, 6).fg, 2);
        if (c.stored) {
            EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), c.stored);
            EXPECT_EQ(text(14, 6, 41), "*** Number of moves per day changed to >>");
            continue;
        }
        EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 20 \r\n");
        EXPECT_EQ(text(14, 6, 49), "**** Please Enter a Number between 10 and 99 ****");
        EXPECT_EQ(kit::screen.cell(14, 6).fg, 15);
        EXPECT_EQ(kit::screen.cell(14, 6).bg, 4);
        // The prompt comes back on the next line, and a valid value then ends the loop.
        EXPECT_EQ(text(15, 6, 38), "Enter new # moves per day (10 - 99)  >");
        // The whole script is played again from the start with a valid entry added; the final
        // blank answers the wait after the message, so this time the screen returns.
        EXPECT_TRUE(run(keys + "50\r "));
        EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 50 \r\n");
    }
}

TEST_F(SysopVariables, ChangeTo25WritesSixBytesAndShowsTheValue) {
    ::chmod((dir / "sysop.dat").c_str(), 0640);
    EXPECT_FALSE(run("nY25\r"));
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), std::string(" 25 \r\n"));
    // The prompt's 38 characters fill columns 6 to 43, so the echo starts at 44.
    EXPECT_EQ(text(13, 44, 3), "25 ");  // the typed echo
    EXPECT_EQ(text(14, 6, 51), "*** Number of moves per day changed to >> 25 << ***");
    EXPECT_EQ(kit::screen.cell(14, 6).fg, 15);
    EXPECT_EQ(kit::screen.cell(14, 6).bg, 1);
    // Columns 47 to 50 hold the number as printed, a blank, 2, 5 and a blank, so its two blanks
    // are highlighted with it; column 51 is already the first < in the message's colours.
    for (int col = 47; col <= 50; ++col) {
        EXPECT_EQ(kit::screen.cell(14, col).fg, 26) << col;
        EXPECT_EQ(kit::screen.cell(14, col).bg, 4) << col;
    }
    EXPECT_EQ(kit::screen.cell(14, 51).fg, 15);
    EXPECT_EQ(kit::screen.cell(14, 51).bg, 1);
    // Rewritten whole through its scratch file, which is gone; the permissions are kept.
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"sysop.dat", " 25 \r\n"}}));
    // These three bits are the 0640 set above. A newly created scratch file has a mode of its own,
    // so they hold only if the old mode is carried over.
    EXPECT_EQ(fs::status(dir / "sysop.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(run("nY25\r "));
}

TEST_F(SysopVariables, SysopDatInAnotherSpellingIsReadAndReplacedInPlace) {
    fs::remove(dir / "sysop.dat");
    testutil::write_file(dir / "SYSOP.DAT", "45\r\n");
    EXPECT_TRUE(run("ny30\r "));
    // A single entry proves that the replacement took over the existing spelling instead of
    // leaving a second file beside it.
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"SYSOP.DAT", " 30 \r\n"}}));
}

// Only the first 65,536 bytes may hold the number (its last digit among them): a file of
// megabytes of blanks or NULs is refused at once instead of being read whole.
TEST_F(SysopVariables, TheNumberMustEndWithinTheFirst65536Bytes) {
    // With bound - 2 blanks in front, the 2 is byte 65,535 and the 5 byte 65,536, the last one
    // that counts; one more blank moves the 5 outside and the number is refused.
    const std::size_t bound = 65536;
    const struct {
        std::string contents;
        const char* shown;  // nullptr: "holds no number"
    } cases[] = {
        {std::string(bound - 2, ' ') + "25\r\n", " 25 <<"},  // its 5 is byte 65,536
        {std::string(bound - 2, ' ') + "25", " 25 <<"},      // the file ends the number
        {std::string(bound - 4, '\n') + "2,5 ", " 2 <<"},
        {std::string(bound - 1, ' ') + "25\r\n", nullptr},  // its 5 is byte 65,537
        {std::string(bound - 1, '0') + "25\r\n", nullptr},  // a number of 65,537 digits
        {std::string(32 << 20, ' ') + "\r\n 25 \r\n", nullptr},
        {std::string(32 << 20, '\0'), nullptr},
        {" \r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents.size());
        testutil::write_file(dir / "sysop.dat", c.contents);
        if (c.shown) {
            EXPECT_TRUE(run("nn"));
            // The width follows the expected text, since " 25 <<" takes six columns and " 2 <<"
            // five.
            EXPECT_EQ(text(10, 60, static_cast<int>(std::strlen(c.shown))), c.shown);
            continue;
        }
        try {
            // One n is enough: sysop.dat is read once the reset is refused, before the change
            // question, and the error leaves through run.
            run("n");
            ADD_FAILURE() << "no error";
        } catch (const files::FileError& e) {
            EXPECT_STREQ(e.what(), "sysop.dat: holds no number");
        }
    }
}

TEST_F(SysopVariables, MissingEmptyOrSpecialSysopDatIsAFileError) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"missing", [] {}, "sysop.dat: No such file or directory"},
        {"empty", [&] { testutil::write_file(dir / "sysop.dat", ""); }, "sysop.dat: empty"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo((dir / "sysop.dat").c_str(), 0644), 0); },
         "sysop.dat: holds no number"},
        {"a directory", [&] { fs::create_directory(dir / "sysop.dat"); },
         "sysop.dat: holds no number"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", dir / "sysop.dat"); },
         "sysop.dat: holds no number"},
    };
    for (const auto& c : cases) {
        // Clears the file from SetUp or whatever the last case made. Nothing there is fine, as
        // after the missing case, and for the link only the link goes.
        fs::remove(dir / "sysop.dat");
        c.make();
        try {
            // A FIFO without a writer can block a plain open, and /dev/zero never ends, so a
            // screen that waited or read to the end would hang here instead of failing.
            run("n");
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const files::FileError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}

}  // namespace
