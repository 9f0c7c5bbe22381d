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

}  // namespace morvakia
