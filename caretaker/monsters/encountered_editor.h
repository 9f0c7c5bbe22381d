// The encountered monsters editor (main-menu E): lists emonster.dat, adds a monster (a copy
// of the record drawn last under the new name) and renames one. It removes nothing.
#pragma once

namespace caretaker {

void encountered_monsters_editor();

}  // namespace caretaker
