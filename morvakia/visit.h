// One visit of one player: the working record, the random source, the mission and the
// monster of the current fight. Every step of the module works on it.
#pragma once

#include <exception>
#include <string>

#include "morvakia/installation.h"
#include "morvakia/random.h"
#include "morvakia/rules.h"
#include "records/character.h"
#include "records/map.h"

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

// Where the visit stands, for what a caller who goes without a word gets (see caller_gone).
enum class Stage {
    offer,           // the mission not yet accepted
    dungeon,         // in the rooms, outside a fight
    fight,           // from the encounter until one side is dead
    monster_killed,  // the prizes paid, at the kill's [MORE]
    item_found,      // the reward paid
    dead,            // the death's losses taken, pl2.dat and the news written
};

struct Visit {
    records::Character& player;  // the working record
    RandomSource& random;
    const Maps& maps;
    Mission mission{};
    Monster monster{};
    Stage stage = Stage::offer;
    // A file error that ended the visit as a hang-up (ca.ans gone); reported after the end.
    std::exception_ptr error{};
};

// Thrown by the end sequence: the visit is over and the working record goes back.
struct VisitOver {};
// The end sequence: ends the visit (the caller writes the working record back).
[[noreturn]] void end_visit();

// A caller who hangs up, goes idle or is ended gets no more than the worst choice open at
// that point: before the offer is answered, a decline; in the dungeon, the confirmed leave
// (all gold on hand lost); in a fight, the fight played out without the caller, drawing
// nothing, with the weapon attack each round, and then a survivor's leave; after a kill's
// prizes, the leave; after the item is found or the death, that outcome as it stands.
void caller_gone(Visit& visit);

// Plays the mission on the working record, on the maps read before the offer, and ends with
// it written to pl2.dat: on the mission's own ends, and when the caller hangs up
// (kit::EndOfInput), after caller_gone. A ca.ans that cannot be shown counts as a hang-up at
// that point; its error is thrown once the record is written. A lock wait the caller's going
// ended (StillInUse) ends the visit there, with nothing more written to that file.
void play_visit(records::Character& player, RandomSource& random, const Maps& maps);

}  // namespace morvakia
