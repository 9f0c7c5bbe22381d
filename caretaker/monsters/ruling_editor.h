// The ruling monster editor (main-menu R): lists monster.dat and changes every field of a
// listed monster but its name. Every change is written to the file at once.
#pragma once

namespace caretaker {

void ruling_monster_editor();

}  // namespace caretaker
