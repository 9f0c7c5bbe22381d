// The installation files a visit needs, read before the offer: the seven maps (one is chosen
// when the mission is accepted) and ca.ans (the status screen's picture). A missing or bad one
// is an error before the caller has chosen anything.
#pragma once

#include <array>
#include <string>

#include "records/map.h"

namespace morvakia {

// d01.map to d07.map at maps[1] to maps[7]; maps[0] is unused.
using Maps = std::array<records::RoomTable, 8>;

// Reads all seven maps; the first missing or bad one is a files::FileError naming it.
Maps read_maps();
// Shows the screen file `name` into a copy of the screen, which is then put back: a file that
// cannot be shown is the error show_screen_file gives, and nothing is drawn.
void check_screen_file(const std::string& name);

}  // namespace morvakia
