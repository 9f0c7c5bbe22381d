// The dungeon maps: reading the 45 numbers, and every shipped map winnable from every start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "morvakia/maps.h"
#include "records/file.h"
#include "util/temp_dir.h"

namespace {

using morvakia::map_problems;
using morvakia::parse_map;

// Adds room 9, the item room, as five zeros: no exits and no bang. With eight rooms of five
// numbers given, that makes the 45 a map needs.
std::string numbers(const std::string& rooms_1_to_8) {
    return rooms_1_to_8 + " 0,0,0,0,0";
}

TEST(ShippedMaps, EveryRoomReachableAndTheItemRoomOnlyPastABang) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    for (int map = 1; map <= 7; ++map) {
        const morvakia::RoomTable rooms = morvakia::read_map(map);
        EXPECT_EQ(map_problems(rooms), std::vector<std::string>{}) << map;
        // Counted apart from map_problems, so a shipped map without a bang fails even if that
        // check missed it.
        int bangs = 0;
        for (int room = 1; room <= 9; ++room) bangs += rooms[room].bang == 1;
        EXPECT_GE(bangs, 1) << map;
    }
}

TEST(MapFile, ReadsNumbersSeparatedByCommasBlanksAndLineBreaks) {
    std::string text;
    // Every fifth number ends a line; of the rest, odd ones are followed by a comma and even ones
    // by a blank. Each value is the last digit of its position, so room 9, at positions 41 to 45,
    // reads 1, 2, 3, 4 and bang 5 just as room 1 does.
    for (int i = 1; i <= 45; ++i)
        text += std::to_string(i % 10) + (i % 5 ? (i % 2 ? "," : " ") : "\r\n");
    text += "99,99\r\n";  // what follows the 45 numbers is not read
    const auto rooms = parse_map(text, "d01.map");
    EXPECT_EQ(rooms[1].exits, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rooms[1].bang, 5);
    EXPECT_EQ(rooms[9].exits, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rooms[9].bang, 5);
}

TEST(MapFile, ShortOrBrokenMapsAreErrorsNamingTheFile) {
    std::string zeros_44;
    for (int i = 0; i < 44; ++i) zeros_44 += "0,";
    // The last two texts hold at least 45 entries, so only the "x" or the fraction can be what is
    // refused. The 44 zeros end in a comma, which must not count as a 45th number.
    const std::string cases[] = {"", "1,2,3", zeros_44, "1,x," + zeros_44, "1.5," + zeros_44};
    for (const std::string& text : cases) {
        try {
            parse_map(text, "d04.map");
            FAIL() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("d04.map: ", 0), 0u) << e.what();
        }
    }
}

TEST(MapFile, MissingMapIsAFileError) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    EXPECT_THROW(morvakia::read_map(3), records::FileError);
}

TEST(MapChecks, FindTheFaultsThatWouldLoseAMission) {
    struct Case {
        const char* what;
        std::string rooms;
        std::string problem;  // the start of the first problem, or "" for a sound map
    };
    // Most cases vary a chain from room 1 to room 8, whose bang opens the way to 9. In the fourth,
    // room 7 leads to 9 instead of 8, so the only bang lies in a room that cannot be entered.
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
        {"an exit beyond the rooms",
         numbers(
             "0,2,0,10,0 1,3,0,0,0 2,4,0,0,0 3,5,0,0,0 4,6,0,0,0 5,7,0,0,0 6,8,0,0,0 7,9,0,0,1"),
         "room 1 has exit 10"},
    };
    for (const Case& c : cases) {
        const auto problems = map_problems(parse_map(c.rooms, "test.map"));
        if (c.problem.empty()) {
            // The message is built only when the expectation fails, which means there is a first
            // problem to print.
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front();
        } else {
            // Stops the test here if no problem was found, since front() needs a vector that is
            // not empty.
            ASSERT_FALSE(problems.empty()) << c.what;
            EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u)
                << c.what << ": " << problems.front();
        }
    }
}

}  // namespace
