// caretaker --check over a game directory: one line per damaged file or record, nothing for
// a sound one, and never a byte changed or a file made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "util/required.h"
#include "util/run_program.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Bytes of a record, written field by field at the offsets of the record layouts.
struct Bytes {
    // Tests join several of these strings to make a file, so each must keep its exact record size;
    // a field written past the end would lengthen it and shift every record after it.
    std::string b;
    // Blanks suit the text fields but not the numbers: four of them read as the integer 538976288,
    // so a number that is checked has to be set explicitly.
    explicit Bytes(std::size_t size) : b(size, ' ') {}
    // Overwrites as many bytes as t holds and leaves the rest of the field blank. A NUL must be
    // passed as std::string(1, '\0'), because the literal "\0" converts to an empty string and
    // would change nothing.
    Bytes& text(std::size_t at, const std::string& t) {
        b.replace(at, t.size(), t);
        return *this;
    }
    // Stores the low byte first: 10 becomes 0A 00 00 00. Going through the unsigned type makes -1
    // four FF bytes without shifting a negative number.
    Bytes& int32(std::size_t at, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((u >> (8 * i)) & 0xff);
        return *this;
    }
};

// A sound character: name at 25, weapon 81, armour 97, attack spell 137, defense spell 141,
// magic item 153; every number zero.
Bytes character(const std::string& name) {
    // The record is 205 bytes long and its last number, at 201, ends exactly at its end.
    Bytes c(205);
    for (std::size_t at :
         {50,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121,
          125, 129, 133, 137, 141, 145, 149, 153, 177, 181, 185, 189, 193, 197, 201})
        c.int32(at, 0);
    // These values must come after the zeros, which cover the same offsets. Weapon 9, attack spell
    // 6, defense spell 3 and magic item 9 are each the last number accepted: the cases below go
    // one higher and expect a complaint. The name is written twice, at 0 for the first name and at
    // 25 for the name.
    return c.text(0, name)
        .text(25, name)
        .int32(81, 9)
        .int32(97, 1)
        .int32(137, 6)
        .int32(141, 3)
        .int32(153, 9);
}

// Each room has five numbers, four exits and the bang mark, so nine rooms make the 45 that the
// check insists on. An exit of 0 leads nowhere, and the fourth number is the east exit, as the
// d06.map case shows. The exit 9 that leads to the item is in the bang room itself.
const std::string sound_map =  // d0N.map: rooms 1-2-3-...-8 in a line, 8 the bang room, 9 past it
    "0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1 "
    "0,0,0,0,0\r\n";

// A game directory that checks clean: the installation files and a few sound records.
void make_sound_dir(const fs::path& dir) {
    // The screens and maps come from the installation files; without them the check would report
    // each as missing and no case could expect only its own line.
    testutil::copy_installation_files(dir);
    // Two characters with different names, since a repeated name in player.dat is itself a
    // problem.
    testutil::write_file(dir / "player.dat", character("ANNA").b + character("BERT").b);
    testutil::write_file(dir / "sysbunch.dat", character("CORA").b);
    // The number at 20 is set for monster.dat, where blanks would be read as a huge value. The
    // emonster.dat case below leaves it blank and still expects nothing but its own line.
    testutil::write_file(dir / "monster.dat", Bytes(240).text(0, "Bog Troll").int32(20, 3).b);
    testutil::write_file(dir / "wall.dat", Bytes(75).text(0, "> hello there, wall").b);
    // One day file is enough, as absent ones are not reported.
    testutil::write_file(dir / "07.dat", Bytes(75).text(0, "> news of the day").b);
    testutil::write_file(dir / "mail.dat", Bytes(500).text(0, "ANNA").text(25, "BERT").b);
    testutil::write_file(dir / "sysop.dat", " 25 \r\n");
}

// The PID of a process that has ended (and, this soon after, not yet been given again).
const std::string& gone_pid() {
    // The child is made once, on the first call, and its number is kept, so every caller names the
    // same process.
    static const std::string pid = [] {
        const pid_t child = fork();
        // _exit skips the exit handlers and stream flushing that the child inherited from the test
        // program, so no output appears twice.
        if (child == 0) _exit(0);
        int status;
        // The wait is needed for more than tidiness: until it is collected, an ended child still
        // holds its process number and would look alive to a program asking about it.
        waitpid(child, &status, 0);
        return std::to_string(child);
    }();
    return pid;
}

// The directory is passed as the working directory, not as an operand, since --check takes none.
testutil::RunResult check(const fs::path& dir) {
    return testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--check"}, dir);
}

// Every file of `dir` with its bytes, and the kind of what is not a file.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Reads one level only. Anything but a regular file is recorded by a marker, because opening a
    // directory fails and opening a FIFO could block.
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        all[e.path().filename().string()] =
            e.is_regular_file() ? testutil::read_file(e.path()) : std::string("(not a file)");
    return all;
}

// The table of damages rests on this: it expects exactly one case's lines, which holds only if the
// undamaged directory prints nothing.
TEST(CaretakerCheck, ASoundDirectoryPrintsNothing) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(CaretakerCheck, TheDemoDirectoryChecksClean) {
    testutil::TempDir dir;
    // Works on a copy, so neither the check nor a failing run can touch the demo directory beside
    // the programs.
    fs::copy(ORVANE_BIN_DIR "/../demo", dir.path(), fs::copy_options::recursive);
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(CaretakerCheck, EachDamageGivesItsLine) {
    using Damage = std::function<void(const fs::path&)>;
    // Captures the name and the bytes by value, since the write happens later, in a directory that
    // does not exist while the table is being built.
    const auto put = [](const std::string& name, std::string bytes) {
        return [=](const fs::path& dir) { testutil::write_file(dir / name, bytes); };
    };
    const auto put_map = [](const char* name, const std::string& text) {
        return [=](const fs::path& dir) { testutil::write_file(dir / name, text); };
    };
    // Each is one whole record of 205 bytes, so anna + bert + 17 more bytes leaves a remainder of
    // exactly 17.
    const std::string anna = character("ANNA").b, bert = character("BERT").b;
    // Journal lines: the moves per day (" 20 \r\n" to " 25 \r\n" in base64) and a reset.
    const std::string moves =
        "2027-01-04T15:33:00+01:00 cosysop caretaker sysop.dat - moves per day: 20 -> 25 "
        "#IDIwIA0K IDI1IA0K\n";
    // The directory under changes.d that this line names is not made by the test; the line still
    // counts as sound, so the check is of its form.
    const std::string reset =
        "2027-01-04T15:34:00+01:00 sysop caretaker - - game reset: mail.dat player.dat "
        "#changes.d/reset-20270104-153400 -\n";
    // line is the expected output without the summary. An empty one marks a sound variation, which
    // must print nothing and give status 0; such cases sit beside the damaged ones to fix the
    // exact limit, as with 10 and 9.99 moves.
    struct Case {
        const char* what;
        Damage damage;
        std::string line;
    } cases[] = {
        {"a partial character at the end", put("player.dat", anna + bert + std::string(17, 'x')),
         "player.dat: 17 bytes trail the last whole record\n"},
        {"one trailing byte of a line file", put("wall.dat", std::string(76, 'a')),
         "wall.dat: 1 byte trails the last whole record\n"},
        {"a partial module entry", put("IGMDATA.DAT", std::string(80, 'a')),
         "IGMDATA.DAT: 5 bytes trail the last whole record\n"},
        {"two records of one name", put("player.dat", anna + bert + anna),
         "player.dat: records 1 and 3: the same name\n"},
        {"names differing only past 20 characters are two names",
         put("player.dat",
             character(std::string(24, 'Q') + "A").b + character(std::string(24, 'Q') + "B").b),
         ""},
        {"a weapon past its table", put("player.dat", anna + character("BERT").int32(81, 10).b),
         "player.dat: record 2: the weapon 10 is not in its table\n"},
        {"armour 0 shows as empty and is sound",
         put("sysbunch.dat", character("CORA").int32(97, 0).b), ""},
        {"a negative armour", put("sysbunch.dat", character("CORA").int32(97, -1).b),
         "sysbunch.dat: record 1: the armour -1 is not in its table\n"},
        {"a sound journal", put("changes.log", moves + reset), ""},
        {"a journal line that cannot be read",
         put("changes.log", moves +
                                "2027-01-04T15:35:00+01:00 sysop caretaker player.dat 4 "
                                "\"X\" Gold on hand: 1 -> 2 #not-base64! AAAA\n" +
                                reset),
         "changes.log: line 2 cannot be read\n"},
        {"a journal line torn at its end",
         put("changes.log", moves + reset + "2027-01-04T15:36:00+01:00 sysop caretak"),
         "changes.log: line 3 cannot be read\n"},
        {"an attack spell past its table", put("sysbunch.dat", character("CORA").int32(137, 7).b),
         "sysbunch.dat: record 1: the attack spell 7 is not in its table\n"},
        {"a defense spell past its table", put("sysbunch.dat", character("CORA").int32(141, 4).b),
         "sysbunch.dat: record 1: the defense spell 4 is not in its table\n"},
        {"a magic item past its table", put("sysbunch.dat", character("CORA").int32(153, 10).b),
         "sysbunch.dat: record 1: the magic item 10 is not in its table\n"},
        {"ESC in a name", put("player.dat", anna + character("BERT").text(25, "BE\x1b[2JRT").b),
         "player.dat: record 2: the name holds the control code ESC\n"},
        {"NUL in a first name",
         put("player.dat", character("ANNA").text(3, std::string(1, '\0')).b),
         "player.dat: record 1: the first name holds the control code NUL\n"},
        {"DEL in a monster's died text",
         put("emonster.dat", Bytes(240).text(0, "Rat").text(200, "\x7f").b),
         "emonster.dat: record 1: the died text holds the control code DEL\n"},
        {"ESC in a monster's second attack text",
         put("monster.dat", Bytes(240).text(0, "Ogre").text(80, "\x1b").int32(20, 1).b),
         "monster.dat: record 1: attack text 2 holds the control code ESC\n"},
        {"ESC in a wall line", put("wall.dat", Bytes(75).b + Bytes(75).text(70, "\x1b").b),
         "wall.dat: record 2: the line holds the control code ESC\n"},
        {"ESC in a town event", put("rn.dat", Bytes(75).text(0, "\x1b").b),
         "rn.dat: record 1: the line holds the control code ESC\n"},
        {"ESC in a mail's From", put("mail.dat", Bytes(500).text(30, "\x1b").b),
         "mail.dat: record 1: From holds the control code ESC\n"},
        {"NUL in a mail's last line", put("mail.dat", Bytes(500).text(499, std::string(1, '\0')).b),
         "mail.dat: record 1: line 6 holds the control code NUL\n"},
        {"DEL in a day file of another spelling", put("21.DAT", Bytes(75).text(0, "\x7f").b),
         "21.DAT: record 1: the line holds the control code DEL\n"},
        {"a directory at a day file",
         [](const fs::path& dir) { fs::create_directory(dir / "05.dat"); },
         "05.dat: is not a regular file\n"},
        {"a FIFO at a day file",
         [](const fs::path& dir) { mkfifo((dir / "31.Dat").c_str(), 0644); },
         "31.Dat: is not a regular file\n"},
        {"moves per day below 10", put("sysop.dat", "9\r\n"),
         "sysop.dat: the moves per day, 9, are not from 10 to 99\n"},
        {"moves per day above 99", put("sysop.dat", "99.5\r\n"),
         "sysop.dat: the moves per day, 99.5, are not from 10 to 99\n"},
        {"moves per day of 10 are sound", put("sysop.dat", "10\r\n"), ""},
        {"moves per day of 99 are sound", put("sysop.dat", "99\r\n"), ""},
        {"moves per day just below 10", put("sysop.dat", "9.99\r\n"),
         "sysop.dat: the moves per day, 9.99, are not from 10 to 99\n"},
        {"an empty sysop.dat", put("sysop.dat", ""), "sysop.dat: empty\n"},
        {"a sysop.dat of blanks", put("sysop.dat", " \r\n"), "sysop.dat: holds no number\n"},
        {"a sysop.dat of NULs past the bound", put("sysop.dat", std::string(1 << 17, '\0')),
         "sysop.dat: holds no number\n"},
        {"a FIFO at sysop.dat",
         [](const fs::path& dir) {
             // mkfifo fails when the name is taken, so the sound file has to go first.
             fs::remove(dir / "sysop.dat");
             mkfifo((dir / "sysop.dat").c_str(), 0644);
         },
         "sysop.dat: holds no number\n"},
        {"a missing sysop.dat is the door game's to write",
         [](const fs::path& dir) { fs::remove(dir / "sysop.dat"); }, ""},
        {"a missing screen file", [](const fs::path& dir) { fs::remove(dir / "banner.ans"); },
         "banner.ans: missing\n"},
        {"a screen file past its bound", put("ca.ans", std::string((1 << 20) + 1, 'a')),
         "ca.ans: larger than 1048576 bytes\n"},
        {"a screen file of exactly 1 MiB is sound", put("ca.ans", std::string(1 << 20, 'a')), ""},
        {"a directory at a screen file",
         [](const fs::path& dir) {
             // A directory cannot be made over an existing file, so the screen file is removed
             // first.
             fs::remove(dir / "menu1.ans");
             fs::create_directory(dir / "menu1.ans");
         },
         "menu1.ans: is not a regular file\n"},
        {"a missing map", [](const fs::path& dir) { fs::remove(dir / "d04.map"); },
         "d04.map: missing\n"},
        {"a map of 44 numbers",
         put_map("d02.map",
                 "0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 "
                 "4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1 0,0,0,0"),
         "d02.map: holds 44 numbers, not 45\n"},
        {"a map past its bound", put_map("d05.map", sound_map + std::string(1 << 16, ' ')),
         "d05.map: larger than 65536 bytes\n"},
        {"an exit outside 0 to 9",
         put_map("d06.map",
                 "0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 "
                 "4,6,0,0,0 5,7,0,0,0 6,8,0,10,0 7,9,0,0,1 "
                 "0,0,0,0,0"),
         "d06.map: room 7 has the east exit 10, not one of 0 to 9\n"},
        {"a room no start room reaches",
         put_map("d07.map",
                 "0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,9,0,0,1 0,0,0,0,0 "
                 "0,0,0,0,0 0,0,0,0,0 0,0,0,0,0"),
         "d07.map: room 6 cannot be reached from rooms 1 to 3\n"
         "d07.map: room 7 cannot be reached from rooms 1 to 3\n"
         "d07.map: room 8 cannot be reached from rooms 1 to 3\n"},
        {"the item only before any bang",
         put_map("d01.map",
                 "0,2,0,9,0 0,3,0,0,0 0,4,0,0,0 0,5,0,0,0 0,6,0,0,0 0,7,0,0,0 "
                 "0,8,0,0,0 0,0,0,0,1 0,0,0,0,0"),
         "d01.map: the item cannot be found: no room with an exit 9 is reached through a bang "
         "room\n"},
        // Every control code is reported by its name, not only ESC, NUL and DEL.
        {"BEL in a wall line", put("wall.dat", Bytes(75).text(10, "\x07").b),
         "wall.dat: record 1: the line holds the control code BEL\n"},
        {"SOH in a wall line", put("wall.dat", Bytes(75).text(10, "\x01").b),
         "wall.dat: record 1: the line holds the control code SOH\n"},
        {"BS in a town event", put("rn.dat", Bytes(75).text(3, "\x08").b),
         "rn.dat: record 1: the line holds the control code BS\n"},
        {"HT in a day file", put("07.dat", Bytes(75).text(3, "\t").b),
         "07.dat: record 1: the line holds the control code HT\n"},
        {"LF in a mail line", put("mail.dat", Bytes(500).text(60, "\n").b),
         "mail.dat: record 1: line 1 holds the control code LF\n"},
        {"FF in a monster name", put("monster.dat", Bytes(240).text(2, "\x0c").int32(20, 3).b),
         "monster.dat: record 1: the name holds the control code FF\n"},
        {"CR in a character's name",
         put("sysbunch.dat", character("CORA").text(27, "\r").b),
         "sysbunch.dat: record 1: the name holds the control code CR\n"},
        {"SUB in a wall line", put("wall.dat", Bytes(75).text(74, "\x1a").b),
         "wall.dat: record 1: the line holds the control code SUB\n"},
        {"US, the last of them", put("wall.dat", Bytes(75).text(0, "\x1f").b),
         "wall.dat: record 1: the line holds the control code US\n"},
        {"the first control code of a field is the one named",
         put("wall.dat", Bytes(75).text(5, "\x0e\x1b").b),
         "wall.dat: record 1: the line holds the control code SO\n"},
        {"CP437 letters past 127 are text", put("wall.dat", Bytes(75).text(5, "\x80\x9b\xff").b),
         ""},
        // pl2.dat, the hand-back: a character's field checks, but no same-name check.
        {"a weapon past its table in pl2.dat", put("pl2.dat", character("ANNA").int32(81, 10).b),
         "pl2.dat: record 1: the weapon 10 is not in its table\n"},
        {"ESC in the name in pl2.dat", put("PL2.DAT", character("ANNA").text(27, "\x1b").b),
         "PL2.DAT: record 1: the name holds the control code ESC\n"},
        {"a partial record in pl2.dat", put("pl2.dat", anna + "xy"),
         "pl2.dat: 2 bytes trail the last whole record\n"},
        {"a cleared hand-back: blank texts and zero numbers",          put("pl2.dat", character("")
                            .int32(81, 0)
                            .int32(97, 0)
                            .int32(137, 0)
                            .int32(141, 0)
                            .int32(153, 0)
                            .b),
         ""},
        {"two records of one name in pl2.dat", put("pl2.dat", anna + anna), ""},
        // Second spellings: the programs read one name, the exact one first.
        {"a second spelling of player.dat", put("PLAYER.DAT", bert),
         "PLAYER.DAT: a second spelling of player.dat; the programs read player.dat\n"},
        {"two spellings of mail.dat without the lower-case one",
         [](const fs::path& dir) {
             // The rename takes away the lower-case name, leaving only two other spellings. The
             // check then names MAIL.DAT as the one that is read, though it is empty, and reports
             // the other.
             fs::rename(dir / "mail.dat", dir / "Mail.dat");
             testutil::write_file(dir / "MAIL.DAT", "");
         },
         "Mail.dat: a second spelling of mail.dat; the programs read MAIL.DAT\n"},
        {"a second spelling of a screen file", put("MENU1.ANS", "x"),
         "MENU1.ANS: a second spelling of menu1.ans; the programs read menu1.ans\n"},
        {"a second spelling of a day file", put("07.DAT", ""),
         "07.DAT: a second spelling of 07.dat; the programs read 07.dat\n"},
        {"one spelling of its own is no problem",
         [](const fs::path& dir) { fs::rename(dir / "wall.dat", dir / "WALL.DAT"); }, ""},
        // Scratch files that no one holds are what an interrupted rewrite left.
        {"a leftover temp.dat", put("temp.dat", anna),
         "temp.dat: a leftover of an interrupted rewrite\n"},
        {"a leftover TMAIL.TMP", put("TMAIL.TMP", ""),
         "TMAIL.TMP: a leftover of an interrupted rewrite\n"},
        {"a leftover sysop.tmp", put("sysop.tmp", " 25 \r\n"),
         "sysop.tmp: a leftover of an interrupted rewrite\n"},
        {"a leftover pl2.tmp", put("pl2.tmp", anna),
         "pl2.tmp: a leftover of an interrupted rewrite\n"},
        {"a link at a scratch name",
         [](const fs::path& dir) { fs::create_symlink("player.dat", dir / "temp.dat"); },
         "temp.dat: a leftover of an interrupted rewrite\n"},
        {"a directory at a scratch name",
         [](const fs::path& dir) { fs::create_directory(dir / "tmail.tmp"); },
         "tmail.tmp: is not a regular file\n"},
        {"the own name of a rewrite whose process is gone",
         [](const fs::path& dir) { testutil::write_file(dir / ("tmail.tmp." + gone_pid()), ""); },
         "tmail.tmp." + gone_pid() + ": a leftover of an interrupted rewrite\n"},
        {"the own name of a process that lives is its rewrite's",
         put(("temp.dat." + std::to_string(getpid())).c_str(), ""), ""},
        {"a name that only starts as a scratch name", put("temp.dat.old", ""), ""},
        {"the item room reached through a bang room from start room 3 only",
         put_map("d03.map",
                 "0,0,0,0,0 0,0,0,0,0 0,4,0,0,0 3,5,0,0,1 4,6,0,0,0 5,7,0,0,0 "
                 "6,8,0,0,0 7,9,0,0,0 0,0,0,0,0"),
         ""},
    };
    for (const Case& c : cases) {
        // Every case has a new directory, so one damage cannot leak into the next.
        testutil::TempDir dir;
        make_sound_dir(dir.path());
        // The damage goes on top of the sound files, mostly by replacing one of them, so the
        // output can only come from this case.
        c.damage(dir.path());
        const testutil::RunResult r = check(dir.path());
        // Each case's lines are about one file.
        const auto lines = std::count(c.line.begin(), c.line.end(), '\n');
        // Counts the newlines to get the number of problems: none gives no summary at all, one
        // gives the singular, and the three unreachable rooms of d07.map give "3 problems in 1
        // file".
        const std::string summary = lines == 0   ? ""
                                    : lines == 1 ? "1 problem in 1 file\n"
                                                 : std::to_string(lines) + " problems in 1 file\n";
        // Compares the whole output, so a second complaint caused by the same damage fails the
        // case as surely as a missing one.
        EXPECT_EQ(r.out, c.line + summary) << c.what;
        EXPECT_EQ(r.status, c.line.empty() ? 0 : 1) << c.what;
        // Problems are the result asked for and go to standard output; standard error stays empty
        // even when damage is found.
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST(CaretakerCheck, AFileThatCannotBeReadIsAProblemAndTheRestIsStillChecked) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    fs::remove(dir / "player.dat");
    // The sound file becomes a directory of the same name, so there is nothing to read as
    // characters, while rn.dat, 75 + 5 bytes long, comes later in the report and must still
    // appear.
    fs::create_directory(dir / "player.dat");
    testutil::write_file(dir / "rn.dat", std::string(80, 'a'));
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out,
              "player.dat: is not a regular file\n"
              "rn.dat: 5 bytes trail the last whole record\n"
              "2 problems in 2 files\n");
    // A directory in a file's place counts as damage and gives 1; only a file that fails to open
    // or be read gives 3, as a later test shows.
    EXPECT_EQ(r.status, 1);
}

TEST(CaretakerCheck, ChangesNoByteAndMakesNoFile) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    // A program that opened its files with permission to create them would bring this one back as
    // an empty file.
    fs::remove(dir / "sysbunch.dat");                                       // a missing record file
    testutil::write_file(dir / "player.dat", character("ANNA").b + "xyz");  // and a damaged one
    testutil::write_file(dir / "tmail.tmp", "");                            // and a leftover
    // Taken after all the damage is done, so any difference later comes from the check alone.
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out,
              "player.dat: 3 bytes trail the last whole record\n"
              "tmail.tmp: a leftover of an interrupted rewrite\n"
              "2 problems in 2 files\n");
    // Equal maps mean the same names and the same bytes, which also rules out that the three
    // trailing bytes were cut off or the leftover removed.
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_FALSE(fs::exists(dir / "sysbunch.dat"));
}

// A scratch file whose rewrite is under way (its lock held) is no leftover, in either of its
// names; the check only asks about the lock (one that waited for it would not end here).
TEST(CaretakerCheck, AScratchFileThatIsHeldIsNoLeftover) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    // The process in this name is gone, so by the name alone it would be a leftover; only the held
    // lock says otherwise.
    const std::string own_name = "tmail.tmp." + gone_pid();
    for (const std::string& name : {std::string("tmail.tmp"), own_name})
        testutil::write_file(dir / name, "");
    // The descriptors must stay open until the check has ended, because closing one releases its
    // lock.
    std::vector<int> held;
    for (const std::string& name : {std::string("tmail.tmp"), own_name}) {
        // A write lock needs a descriptor open for writing. O_CLOEXEC keeps it out of the
        // caretaker process, so the lock stays with the test alone.
        const int fd = open((dir / name).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The zeroed fields matter: start 0 with length 0 covers the file to its end however long
        // it grows, so an empty file can be locked too, and the process field must be 0 for this
        // kind of lock.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // This lock belongs to the open file and not to the process, and the call fails at once
        // instead of waiting if another holds it.
        ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);
        held.push_back(fd);
    }
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    // Closing lets the locks go while the files stay, so the second check sees the same directory
    // with only the locks changed.
    for (int fd : held) close(fd);
    // Let go, they are leftovers.
    EXPECT_EQ(check(dir.path()).out,
              "tmail.tmp: a leftover of an interrupted rewrite\n" + own_name +
                  ": a leftover of an interrupted rewrite\n2 problems in 2 files\n");
}

// Over every kind of file, leftovers and held scratch files included: no lock is taken (only
// asked about), and nothing is opened for writing or created.
TEST(CaretakerCheck, TakesNoLockAndOpensNothingForWriting) {
    // The test can only watch the calls where strace works.
    if (const std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    // The trace goes to a second directory, so the checked one holds nothing that strace wrote.
    testutil::TempDir dir, logs;
    make_sound_dir(dir.path());
    testutil::write_file(dir / "pl2.dat", character("ANNA").b);
    // These three are not held, so they are reported, while tmail.tmp below is held: the trace
    // covers both answers to the question about the lock.
    for (const char* scratch : {"temp.dat", "sysop.tmp", "pl2.tmp"})
        testutil::write_file(dir / scratch, "");
    testutil::write_file(dir / "tmail.tmp", "");
    const int held = open((dir / "tmail.tmp").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
    const fs::path log = logs / "calls";
    // strace follows child processes and records only calls that lock, open, create, link, remove
    // or rename, so the searches below need not deal with other calls.
    const testutil::RunResult r =
        testutil::run_program({"strace", "-f", "-qq", "-e",
                               "trace=fcntl,flock,open,openat,creat,mkdir,link,linkat,unlink,"
                               "unlinkat,rename,renameat,renameat2",
                               "-o", log.string(), ORVANE_BIN_DIR "/caretaker", "--check"},
                              dir.path());
    close(held);
    // The three leftovers give status 1, which strace passes on from the program it ran.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string calls = testutil::read_file(log);
    // Shows that the trace works and that the lock was asked about; on an empty log every search
    // below would succeed without proving anything.
    ASSERT_NE(calls.find("F_OFD_GETLK"), std::string::npos) << calls;
    // Searched as plain pieces of text: F_SETLK also finds F_SETLKW but not F_OFD_SETLK, which is
    // therefore listed too, and unlink and rename also find their longer forms such as unlinkat
    // and renameat2.
    for (const char* never : {"F_SETLK", "F_OFD_SETLK", "flock(", "O_WRONLY", "O_RDWR", "O_CREAT",
                              "creat(", "mkdir(", "link(", "linkat(", "unlink", "rename"})
        EXPECT_EQ(calls.find(never), std::string::npos) << never << "\n" << calls;
}

// At most 20 lines about one file, then one line of how many more; every problem counts in
// the summary.
TEST(CaretakerCheck, OutputIsBoundedPerFileAndSummed) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    std::string players, expected;
    for (int n = 1; n <= 25; ++n) {
        // Padding to two digits keeps each name at three characters, P01 to P25, so it fills
        // offsets 25 to 27 and the ESC at 28 follows it directly. The names also differ, so no
        // same-name problem joins the count.
        const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        players += character("P" + number).text(28, "\x1b").b;
        if (n <= 20)
            expected += "player.dat: record " + std::to_string(n) +
                        ": the name holds the control code ESC\n";
    }
    // 25 problems less the 20 printed.
    expected += "player.dat: 5 more problems\n";
    testutil::write_file(dir / "player.dat", players);
    std::string wall;
    // One record above the limit, which checks the singular wording of the closing line.
    for (int n = 1; n <= 21; ++n) wall += Bytes(75).text(0, "\x07").b;
    for (int n = 1; n <= 20; ++n)
        expected +=
            "wall.dat: record " + std::to_string(n) + ": the line holds the control code BEL\n";
    expected += "wall.dat: 1 more problem\n";
    testutil::write_file(dir / "wall.dat", wall);
    testutil::write_file(dir / "rn.dat", std::string(76, 'a'));
    expected += "rn.dat: 1 byte trails the last whole record\n";
    // 25 + 21 + 1 = 47: the summary counts the problems that were held back too, not the lines
    // printed.
    expected += "47 problems in 3 files\n";
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 1);
}

// As fsck keeps them apart: 0 sound, 1 damage found, 2 a usage error (below), and 3 when a file
// that is there could not be opened or read, whatever else was found.
TEST(CaretakerCheck, AFileThatCouldNotBeReadGivesStatus3) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    // The name must be free before the link can be made.
    fs::remove(dir / "player.dat");
    fs::create_symlink("player.dat", dir / "player.dat");  // a link to itself cannot be opened
    testutil::write_file(dir / "rn.dat", std::string(80, 'a'));
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out,
              "player.dat: Too many levels of symbolic links\n"
              "rn.dat: 5 bytes trail the last whole record\n"
              "2 problems in 2 files\n");
    // The trailing bytes of rn.dat alone would give 1; the file that could not be opened takes
    // precedence.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
}

TEST(CaretakerCheck, ExtraArgumentsAreAUsageError) {
    // The directory is left empty. A check of it would report missing screens and maps, so the
    // empty output below shows that the arguments are refused before any checking starts.
    testutil::TempDir dir;
    const testutil::RunResult r =
        testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--check", "player.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "caretaker: extra operand 'player.dat'\n"
              "Try 'caretaker --help' for more information.\n");
    // Even the refused run leaves nothing behind, such as a journal or a lock file.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
