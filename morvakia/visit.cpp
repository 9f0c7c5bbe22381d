/*
 * Runs a visit through mission and settles the record however it ends: VisitOver, a plain return
 * and kit::EndOfInput all reach the one write_back, while an exception of another type passes it
 * by.
 */
#include "morvakia/visit.h"

#include "kit/keys.h"
#include "morvakia/combat.h"
#include "morvakia/display.h"
#include "morvakia/hand_off.h"
#include "morvakia/mission.h"

namespace morvakia {

void end_visit() {
    throw VisitOver{};
}

void caller_gone(Visit& visit) {
    switch (visit.stage) {
        case Stage::offer:
        case Stage::item_found:
        case Stage::dead:
            return;
        case Stage::fight:
            play_out_fight(visit);
            // Read again because the fight played out may have changed the stage; a death skips
            // the loss of gold below.
            if (visit.stage == Stage::dead) return;  // written as the death check writes
            break;
        case Stage::dungeon:
        case Stage::monster_killed:
            break;
    }
    // A survivor of the played-out fight comes here too.
    visit.player.gold = 0;  // the confirmed leave
}

void play_visit(records::Character& player, RandomSource& random, const Maps& maps) {
    Visit visit{player, random, maps};
    try {
        line_break();
        mission(visit);
    } catch (const VisitOver&) {
    } catch (const kit::EndOfInput&) {
        // The caller hung up, went idle or was ended.
        caller_gone(visit);
    }
    write_back(player);
    if (visit.error) std::rethrow_exception(visit.error);
}

}  // namespace morvakia
