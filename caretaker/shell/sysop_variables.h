// Main-menu item V: the reset of the running game, then the moves per day in sysop.dat.
#pragma once

namespace caretaker {

void sysop_variables();

}  // namespace caretaker
