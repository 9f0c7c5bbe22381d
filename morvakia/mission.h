// The mission: Kototh's offer, the walk through one of the seven maps, the potion, the bang
// and the finding of the item.
#pragma once

#include "morvakia/visit.h"

namespace morvakia {

// Draws the reward, the wanted item and the potion room, in that order.
void make_mission(Visit& visit);
// The offer screen until Y or N; Y goes on into the dungeon. Ends the visit.
void mission(Visit& visit);

}  // namespace morvakia
