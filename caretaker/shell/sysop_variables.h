// Main-menu item V: the reset of the running game, then the moves per day in sysop.dat.
#pragma once

#include <optional>

namespace caretaker {

void sysop_variables();
// The first number of sysop.dat, as the screen reads it: only as far as the end of that
// number. A missing file is a files::FileError, and so are an empty one ("empty") and one
// that is not a regular file or has no number ended within its first 65,536 bytes ("holds
// no number").
float read_moves_per_day();
// The same, or none when there is no sysop.dat.
std::optional<float> moves_per_day_if_there();

}  // namespace caretaker
