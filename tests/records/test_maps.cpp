// The dungeon maps: reading the 45 numbers, and every shipped map winnable from every start.
#include <gtest/gtest.h>

#include <utility>

#include "files/file.h"
#include "records/map.h"
#include "util/temp_dir.h"

namespace {

using records::map_problems;
using records::parse_map;

// Takes eight rooms of five numbers each and adds room 9 as five zeros, giving the 45 numbers
// parse_map needs. Room 9 therefore has no exits and no bang in the maps built here.
std::string numbers(const std::string& rooms_1_to_8) {
    return rooms_1_to_8 + " 0,0,0,0,0";
}

TEST(ShippedMaps, EveryRoomReachableAndTheItemRoomOnlyPastABang) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    for (int map = 1; map <= 7; ++map) {
        // read_map is given only a map number and looks in the current directory, so the
        // installation files must be copied and the directory entered first.
        const records::RoomTable rooms = records::read_map(map);
        EXPECT_EQ(map_problems(rooms), std::vector<std::string>{}) << map;
        int bangs = 0;
        // Only the value 1 counts as a bang, so a room with any other flag adds nothing here.
        for (int room = 1; room <= 9; ++room) bangs += rooms[room].bang == 1;
        EXPECT_GE(bangs, 1) << map;
    }
}

TEST(MapFile, ReadsNumbersSeparatedByCommasBlanksAndLineBreaks) {
    std::string text;
    // Five numbers make a room, so the line break falls after each room's bang flag. Room 1 gets 1
    // to 5, and room 9 gets numbers 41 to 45, whose last digits are again 1 to 5. Taking i % 10
    // keeps the exits within 0 to 9, as parse_map requires.
    for (int i = 1; i <= 45; ++i)
        text += std::to_string(i % 10) + (i % 5 ? (i % 2 ? "," : " ") : "\r\n");
    text += "99,99\r\n";  // what follows the 45 numbers is not read
    const auto [rooms, refusal] = parse_map(text);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(rooms[1].exits, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rooms[1].bang, 5);
    EXPECT_EQ(rooms[9].exits, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rooms[9].bang, 5);
}

TEST(MapFile, NumbersMayBeWrittenWithAPlusSign) {
    const auto [rooms, refusal] = parse_map(
        "+0,+2,0,+9,+1 0,0,0,0,0 0,0,0,0,0 0,0,0,0,0 0,0,0,0,0 0,0,0,0,0 0,0,0,0,0 "
        "0,0,0,0,0 0,0,0,0,+0");
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(rooms[1].exits, (std::array<int, 4>{0, 2, 0, 9}));
    EXPECT_EQ(rooms[1].bang, 1);
    // One plus sign is accepted, two are not. The bad number is reported rather than the short
    // count, although the text holds far fewer than 45.
    EXPECT_EQ(parse_map("++1").refusal, "number 1 is not a number");
}

TEST(MapFile, ShortOrBrokenMapsAreRefused) {
    // The text ends in a comma, which does not count as a further empty number: alone it holds 44.
    // Put after a case's own numbers it brings the total to at least 45, so those cases are
    // refused for the bad number and not for the count.
    std::string zeros_44;
    for (int i = 0; i < 44; ++i) zeros_44 += "0,";
    const std::pair<std::string, std::string> cases[] = {
        {"", "holds 0 numbers, not 45"},
        {"1,2,3", "holds 3 numbers, not 45"},
        {zeros_44, "holds 44 numbers, not 45"},
        {"1,x," + zeros_44, "number 2 is not a number"},
        {"1.5," + zeros_44, "number 1 is not a number"},
        {"99999999999," + zeros_44, "number 1 is not a number"},
        {"0,0,0,10,0," + zeros_44, "room 1 has the east exit 10, not one of 0 to 9"},
        {"0,-1," + zeros_44, "room 1 has the south exit -1, not one of 0 to 9"},
    };
    for (const auto& [text, refusal] : cases) EXPECT_EQ(parse_map(text).refusal, refusal) << text;
    // A bang flag may hold any number: only 1 bangs.
    EXPECT_EQ(parse_map(zeros_44 + "-7").refusal, "");
}

TEST(MapFile, RefusedMapIsAFileErrorNamingIt) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    // The name is in capitals here and in small letters in the size test below. The error must
    // give the name as it stands in the directory.
    testutil::write_file(dir / "D05.MAP", "1,2,3");
    try {
        records::read_map(5);
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "D05.MAP: holds 3 numbers, not 45");
    }
}

// A map is read up to 64 KiB (65536 bytes); one byte more is refused, naming the file.
TEST(MapFile, MapOfMoreThan64KiBIsRefused) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    std::string numbers;
    for (int i = 0; i < 45; ++i) numbers += "0,";
    // The 45 numbers take 90 bytes, and 65446 blanks fill the file to exactly 65536. Blanks only
    // separate, so the count stays 45. The all-zero map is read without error because reachability
    // is left to map_problems.
    const std::string at_the_bound = numbers + std::string(65536 - numbers.size(), ' ');
    testutil::write_file(dir / "d02.map", at_the_bound);
    EXPECT_NO_THROW(records::read_map(2));
    testutil::write_file(dir / "d02.map", at_the_bound + " ");
    try {
        records::read_map(2);
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "d02.map: larger than 65536 bytes");
    }
}

TEST(MapFile, MissingMapIsAFileError) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    EXPECT_THROW(records::read_map(3), files::FileError);
}

// The item room 9 is a room like the others: one that no start reaches is reported, by the
// editor's rules and by the sysop's check.
TEST(MapChecks, AnUnreachableItemRoomIsReported) {
    // Rooms 1 to 8 form a chain with the bang in room 8, but no room has an exit 9. Parsing still
    // succeeds, as it checks only the numbers.
    const auto reading = parse_map(
        numbers("0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,0,0,0,1"));
    ASSERT_EQ(reading.refusal, "");
    // The order counts: both problems of one start come before those of the next. map_faults below
    // folds the three starts into one line.
    EXPECT_EQ(map_problems(reading.rooms),
              (std::vector<std::string>{
                  "room 9 unreachable from room 1",
                  "item room not reachable by listed exits from room 1",
                  "room 9 unreachable from room 2",
                  "item room not reachable by listed exits from room 2",
                  "room 9 unreachable from room 3",
                  "item room not reachable by listed exits from room 3",
              }));
    EXPECT_EQ(records::map_faults(reading.rooms),
              (std::vector<std::string>{
                  "room 9 cannot be reached from rooms 1 to 3",
                  "the item cannot be found: no room with an exit 9 is reached through a bang "
                  "room",
              }));
}

TEST(MapChecks, FindTheFaultsThatWouldLoseAMission) {
    struct Case {
        const char* what;
        std::string rooms;
        std::string problem;  // the start of the first problem, or "" for a sound map
    };
    // In each map rooms lead on by their second number. The second map goes from 6 straight to 8,
    // leaving out 7. The third gives room 1 an exit 9, so the item room is one step from the start
    // with no bang passed. In the fourth, room 7 leads to 9 and nothing leads to 8, so the
    // unreachable room is the first problem.
    const Case cases[] = {
        {"sound: exit 9 in the bang room",
         numbers("0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1"),
         ""},
        {"a room no one reaches",
         numbers("0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,8,0,0,0 0,0,0,0,0 6,9,0,0,1"),
         "room 7 unreachable from room 1"},
        {"the item room past no bang",
         numbers("0,2,0,9,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1"),
         "item room reachable without a bang from room 1"},
        {"a bang only beyond the item room's exit",
         numbers("0,2,0,0,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,9,0,0,0 7,0,0,0,1"),
         "room 8 unreachable"},
    };
    for (const Case& c : cases) {
        const auto reading = parse_map(c.rooms);
        ASSERT_EQ(reading.refusal, "") << c.what;
        const auto problems = map_problems(reading.rooms);
        if (c.problem.empty()) {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front();
        } else {
            // This must be an ASSERT: it leaves the test before front() is called on an empty
            // list.
            ASSERT_FALSE(problems.empty()) << c.what;
            // With position 0, rfind can match only at the start of the text, so this is a prefix
            // test; the fourth case relies on it by leaving out the starting room.
            EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u)
                << c.what << ": " << problems.front();
        }
    }
}

}  // namespace
