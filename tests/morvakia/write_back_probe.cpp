// Probe for the fault tests: hands the character named argv[1], with argv[2] gold, back as
// record 1 of pl2.dat in the current directory as morvakia does, and reports a file error as a
// program would. With `--visit KIND` it plays one whole visit of that kind (decline, win,
// leave, death) with scripted keys and random values, writing pl2.dat as morvakia does: once
// as loaded, then as the visit writes it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/keys.h"
#include "morvakia/hand_off.h"
#include "morvakia/installation.h"
#include "morvakia/visit.h"
#include "records/character.h"
#include "util/morvakia_support.h"

namespace {

struct Script {
    const char* kind;
    const char* keys;
    std::vector<double> values;
};

// The mission of a Level 1 character: reward 1001, potion room 8; start room 1, map 1. The
// encounter roll 0 is no monster, 0.34 a monster; the monster (emonster.dat is empty) has
// 0 + 20 + 1 hit points and attack 12. The weapon misses (strength -100) at 0.5 and the
// blow at 0.99 does 7: 15, 8, 1, -6.
const Script scripts[] = {
    {"decline", "N", {0, 0, 0, 0.99}},
    {"win", "Y E ", {0, 0, 0, 0.99, 0, 0, 0, 0}},
    {"leave", "Y Xy", {0, 0, 0, 0.99, 0, 0, 0}},
    {"death",
     "Y  A A A ",
     {0, 0, 0, 0.99, 0, 0, 0.34, 0.6, 0.2, 0, 0.5, 0, 0.5, 0.99, 0.5, 0.99, 0.5, 0.99}},
};

int play(const std::string& kind) {
    for (const Script& s : scripts) {
        if (kind != s.kind) continue;
        records::Character c;
        c.name = "ALICE";
        c.gold = 1234;
        c.level = c.weapon = c.combat_factor = 1;
        c.strength = -100;
        c.defense = 6;
        c.hit_points = 20;
        c.life_points = 15;
        c.moves = 10;
        // Every map: room 1 leads east to the item room.
        morvakia::Maps maps{};
        for (records::RoomTable& rooms : maps) rooms[1].exits[records::east] = 9;
        kit::ScriptedKeys keys(s.keys);
        testutil::ScriptedRandom random(s.values);
        kit::set_key_source(&keys);
        morvakia::write_back(c);
        morvakia::play_visit(c, random, maps);
        kit::set_key_source(nullptr);
        return 0;
    }
    std::cerr << "write_back_probe: no visit of the kind " << kind << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_back_probe NAME GOLD | --visit KIND\n";
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--visit") return play(argv[2]);
        records::Character c;
        c.name = argv[1];
        c.gold = std::atoi(argv[2]);
        c.status = 1;
        morvakia::write_back(c);
    } catch (const std::exception& e) {
        std::cerr << "write_back_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
