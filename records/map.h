// The dungeon maps d01.map to d07.map: for rooms 1 to 9, the north, south, west and east
// exits and the bang flag. An exit of 0 is none, 1 to 8 a room, 9 the item room; room 9
// ends the mission, so its own exits are never used. Apart from read_map, the rules here work
// on the text and the room table alone.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace records {

enum Direction { north, south, west, east };

struct Room {
    std::array<int, 4> exits{};  // by Direction; 0 to 9, as the loader accepts them
    int bang = 0;
};

// Rooms 1 to 9 at rooms[1] to rooms[9]; rooms[0] is unused.
using RoomTable = std::array<Room, 10>;

constexpr int map_count = 7;
// "d01.map" to "d07.map".
std::string map_file_name(int map);
// A map text read: the room table, or why the text is no map.
struct MapReading {
    RoomTable rooms{};
    std::string refusal;  // empty when the rooms were read
};
// The first 45 numbers of a map text, separated by commas, blanks or line breaks, read into
// the room table. Refused when there are fewer, when one is not a whole number, or when an
// exit lies outside 0 to 9.
MapReading parse_map(std::string_view text);

// Reads and parses map file `map` of the current directory (read_text_file's bound and
// rules). A missing file, or one that is refused, is a files::FileError naming the file.
RoomTable read_map(int map);

// What makes a map a damaged one for a sysop: rooms 4 to 9 that no start room 1 to 3 reaches,
// and an item that cannot be found, when no room with an exit 9 is reached from a start room
// by a path through a bang room. Empty when the map can be played.
std::vector<std::string> map_faults(const RoomTable& rooms);

}  // namespace records
