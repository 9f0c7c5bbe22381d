// The ends of a fight (the kill check with its prizes, the death check with its losses and
// the news line), the status screen and the leave dialog.
#pragma once

#include "morvakia/visit.h"

namespace morvakia {

// After a hit: when the monster's hit points are 0 or below, they become 0, the prizes are
// paid, and the result is true.
bool kill_check(Visit& visit);
// After a blow: when the player's current hit points are 0 or below, the losses, the news
// line and the end of the visit.
void death_check(Visit& visit);
// The kill's prizes: the gold and experience prizes added.
void pay_prizes(Visit& visit);
// The death's losses (10% of the experience, all gold on hand, the moves), then pl2.dat
// written and the news line appended to today's day file (also when the caller went while
// pl2.dat was held: its StillInUse is thrown after the news line).
void take_death_losses(Visit& visit);
void status_screen(Visit& visit);
// Returns only when the player does not confirm.
void leave_dialog(Visit& visit);

}  // namespace morvakia
