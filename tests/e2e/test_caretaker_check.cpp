// caretaker --check over a game directory: one line per damaged file or record, nothing for
// a sound one, and never a byte changed or a file made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "util/run_program.h"
#include "util/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Bytes of a record, written field by field at the offsets of the record layouts.
struct Bytes {
    std::string b;
    explicit Bytes(std::size_t size) : b(size, ' ') {}
    Bytes& text(std::size_t at, const std::string& t) {
        b.replace(at, t.size(), t);
        return *this;
    }
    Bytes& int32(std::size_t at, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((u >> (8 * i)) & 0xff);
        return *this;
    }
};

// A sound character: name at 25, weapon 81, armour 97, attack spell 137, defense spell 141,
// magic item 153; every number zero.
Bytes character(const std::string& name) {
    Bytes c(205);
    for (std::size_t at :
         {50,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121,
          125, 129, 133, 137, 141, 145, 149, 153, 177, 181, 185, 189, 193, 197, 201})
        c.int32(at, 0);
    return c.text(0, name)
        .text(25, name)
        .int32(81, 9)
        .int32(97, 1)
        .int32(137, 6)
        .int32(141, 3)
        .int32(153, 9);
}

const std::string sound_map =  // d0N.map: rooms 1-2-3-...-8 in a line, 8 the bang room, 9 past it
    "0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1 "
    "0,0,0,0,0\r\n";

// A game directory that checks clean: the installation files and a few sound records.
void make_sound_dir(const fs::path& dir) {
    testutil::copy_installation_files(dir);
    testutil::write_file(dir / "player.dat", character("ANNA").b + character("BERT").b);
    testutil::write_file(dir / "sysbunch.dat", character("CORA").b);
    testutil::write_file(dir / "monster.dat", Bytes(240).text(0, "Bog Troll").int32(20, 3).b);
    testutil::write_file(dir / "wall.dat", Bytes(75).text(0, "> hello there, wall").b);
    testutil::write_file(dir / "07.dat", Bytes(75).text(0, "> news of the day").b);
    testutil::write_file(dir / "mail.dat", Bytes(500).text(0, "ANNA").text(25, "BERT").b);
    testutil::write_file(dir / "sysop.dat", " 25 \r\n");
}

testutil::RunResult check(const fs::path& dir) {
    return testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--check"}, dir);
}

// Every file of `dir` with its bytes, and the kind of what is not a file.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        all[e.path().filename().string()] =
            e.is_regular_file() ? testutil::read_file(e.path()) : std::string("(not a file)");
    return all;
}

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
    fs::copy(ORVANE_BIN_DIR "/../demo", dir.path(), fs::copy_options::recursive);
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(CaretakerCheck, EachDamageGivesItsLine) {
    using Damage = std::function<void(const fs::path&)>;
    const auto put = [](const char* name, std::string bytes) {
        return [=](const fs::path& dir) { testutil::write_file(dir / name, bytes); };
    };
    const auto put_map = [](const char* name, const std::string& text) {
        return [=](const fs::path& dir) { testutil::write_file(dir / name, text); };
    };
    const std::string anna = character("ANNA").b, bert = character("BERT").b;
    // Journal lines: the moves per day (" 20 \r\n" to " 25 \r\n" in base64) and a reset.
    const std::string moves =
        "2027-01-04T15:33:00+01:00 cosysop caretaker sysop.dat - moves per day: 20 -> 25 "
        "#IDIwIA0K IDI1IA0K\n";
    const std::string reset =
        "2027-01-04T15:34:00+01:00 sysop caretaker - - game reset: mail.dat player.dat "
        "#changes.d/reset-20270104-153400 -\n";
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
        {"a missing sysop.dat is the door game's to write",
         [](const fs::path& dir) { fs::remove(dir / "sysop.dat"); }, ""},
        {"a missing screen file", [](const fs::path& dir) { fs::remove(dir / "banner.ans"); },
         "banner.ans: missing\n"},
        {"a screen file past its bound", put("ca.ans", std::string((1 << 20) + 1, 'a')),
         "ca.ans: larger than 1048576 bytes\n"},
        {"a directory at a screen file",
         [](const fs::path& dir) {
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
        {"the item room reached through a bang room from start room 3 only",
         put_map("d03.map",
                 "0,0,0,0,0 0,0,0,0,0 0,4,0,0,0 3,5,0,0,1 4,6,0,0,0 5,7,0,0,0 "
                 "6,8,0,0,0 7,9,0,0,0 0,0,0,0,0"),
         ""},
    };
    for (const Case& c : cases) {
        testutil::TempDir dir;
        make_sound_dir(dir.path());
        c.damage(dir.path());
        const testutil::RunResult r = check(dir.path());
        EXPECT_EQ(r.out, c.line) << c.what;
        EXPECT_EQ(r.status, c.line.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST(CaretakerCheck, AFileThatCannotBeReadIsAProblemAndTheRestIsStillChecked) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    fs::remove(dir / "player.dat");
    fs::create_directory(dir / "player.dat");
    testutil::write_file(dir / "rn.dat", std::string(80, 'a'));
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out,
              "player.dat: is not a regular file\n"
              "rn.dat: 5 bytes trail the last whole record\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CaretakerCheck, ChangesNoByteAndMakesNoFile) {
    testutil::TempDir dir;
    make_sound_dir(dir.path());
    fs::remove(dir / "sysbunch.dat");                                       // a missing record file
    testutil::write_file(dir / "player.dat", character("ANNA").b + "xyz");  // and a damaged one
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const testutil::RunResult r = check(dir.path());
    EXPECT_EQ(r.out, "player.dat: 3 bytes trail the last whole record\n");
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_FALSE(fs::exists(dir / "sysbunch.dat"));
}

TEST(CaretakerCheck, ExtraArgumentsAreAUsageError) {
    testutil::TempDir dir;
    const testutil::RunResult r =
        testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--check", "player.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "caretaker: extra operand 'player.dat'\n"
              "Try 'caretaker --help' for more information.\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
