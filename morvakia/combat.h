// Combat: the monster drawn from emonster.dat and made strong from the player's level, the
// fight screen, the weapon attack, the attack spell and the monster's blow.
#pragma once

#include "morvakia/visit.h"

namespace morvakia {

// Draws the visit's monster: the name, then the kind, R, the gold and experience prizes.
void draw_monster(Visit& visit);
// One whole fight, from the encounter screen until the monster is dead. A death of the
// player ends the visit.
void fight(Visit& visit);
// The rest of the fight without the caller, drawing nothing: the weapon attack and the
// monster's blow each round, at most 10,000 rounds. A kill pays the prizes; a death takes
// its losses and writes pl2.dat and the news line as the death check does (the stage is then
// dead).
void play_out_fight(Visit& visit);

}  // namespace morvakia
