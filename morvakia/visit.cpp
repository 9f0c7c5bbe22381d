#include "morvakia/visit.h"

#include "kit/keys.h"
#include "morvakia/display.h"
#include "morvakia/hand_off.h"
#include "morvakia/mission.h"

namespace morvakia {

void end_visit() {
    throw VisitOver{};
}

void play_visit(records::Character& player, RandomSource& random) {
    Visit visit{player, random};
    try {
        line_break();
        mission(visit);
    } catch (const VisitOver&) {
    } catch (const kit::EndOfInput&) {
        // The caller hung up or went idle: the character goes back as the end sequence does.
    }
    write_back(player);
}

}  // namespace morvakia
