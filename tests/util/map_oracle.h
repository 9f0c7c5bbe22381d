// What keeps a dungeon map from being winnable from every start room, by the rules a caller
// plays it under: the check the shipped maps and the map tests hold a map to.
#pragma once

#include <string>
#include <vector>

#include "records/map.h"

namespace testutil {

// What keeps a map from being winnable from every start room 1 to 3: a room that cannot be
// reached, an item room that can be reached without passing a bang room, or one that cannot
// be reached by the exits the room screen lists. Empty when the map is sound.
std::vector<std::string> map_problems(const records::RoomTable& rooms);

}  // namespace testutil
