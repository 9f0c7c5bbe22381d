// The dungeon maps d01.map to d07.map: for rooms 1 to 9, the north, south, west and east
// exits and the bang flag. An exit of 0 is none, 1 to 8 a room, 9 the item room; room 9
// ends the mission, so its own exits are never used.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvakia {

enum Direction { north, south, west, east };

struct Room {
    std::array<int, 4> exits{};  // by Direction
    int bang = 0;
};

// Rooms 1 to 9 at rooms[1] to rooms[9]; rooms[0] is unused.
using RoomTable = std::array<Room, 10>;

// "d01.map" to "d07.map".
std::string map_file_name(int map);
// The first 45 numbers of a map text, separated by commas, blanks or line breaks. Throws
// std::runtime_error naming `file` when there are fewer or one is not a number.
RoomTable parse_map(std::string_view text, const std::string& file);
// Reads and parses map file `map` of the current directory; a missing file is a FileError.
RoomTable read_map(int map);

// What keeps a map from being winnable from every start room 1 to 3: an exit outside 0 to
// 9, a room that cannot be reached, an item room that can be reached without passing a
// bang room, or one that cannot be reached by the exits the room screen lists. Empty when
// the map is sound.
std::vector<std::string> map_problems(const RoomTable& rooms);

}  // namespace morvakia
