// Reading a dungeon map of the game directory for a mission; the format and its rules are
// records/map.h.
#pragma once

#include "records/map.h"

namespace morvakia {

// Reads and parses map file `map` of the current directory. A missing file, or one that is
// refused, is a records::FileError naming the file.
records::RoomTable read_map(int map);

}  // namespace morvakia
