// Main-menu item V: the reset of the running game, then the moves per day in sysop.dat.
#pragma once

namespace caretaker {

void sysop_variables();
// The first number of sysop.dat, as the screen reads it; a missing file or one without a
// number is a files::FileError.
float read_moves_per_day();

}  // namespace caretaker
