// One visit of one player: the working record, the random source, the mission and the
// monster of the current fight. Every step of the module works on it.
#pragma once

#include <string>

#include "morvakia/maps.h"
#include "morvakia/random.h"
#include "morvakia/rules.h"
#include "records/character.h"

namespace morvakia {

struct Mission {
    Whole reward = 0;
    std::string item;
    int potion_room = 0;  // 0 once the potion has been found
    int room = 0;
    bool passage = false;  // a bang has been heard
    records::RoomTable rooms{};
};

struct Monster {
    std::string name;  // kept from the previous fight when emonster.dat is empty
    Whole hit_points = 0;
    Whole attack = 0;
    Whole defense = 0;
    Whole gold_prize = 0;
    Whole experience_prize = 0;
};

struct Visit {
    records::Character& player;  // the working record
    RandomSource& random;
    Mission mission{};
    Monster monster{};
    char key = 0;  // the current key, in upper case
};

// Thrown by the end sequence: the visit is over and the working record goes back.
struct VisitOver {};
// The end sequence: ends the visit (the caller writes the working record back).
[[noreturn]] void end_visit();

// Plays the mission on the working record and ends with it written to pl2.dat: on the
// mission's own ends, and when the caller hangs up (kit::EndOfInput). A file error
// (a missing map) propagates with nothing written back.
void play_visit(records::Character& player, RandomSource& random);

}  // namespace morvakia
