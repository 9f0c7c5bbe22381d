// Many missions played in-process by a simple scripted player for each level 1 to 9, on the
// shipped maps: the share of missions won, died and left, and the mean gold gained, with the
// missions played per second. The player walks a random listed exit, casts its spell while it
// has units and attacks otherwise, and leaves when its hit points fall below a third or after
// 60 moves.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "kit/console.h"
#include "kit/keys.h"
#include "morvakia/installation.h"
#include "morvakia/random.h"
#include "morvakia/visit.h"
#include "records/character.h"
#include "records/monster.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

// Plays whole visits by handing play_visit a key source that reads the shared screen model
// kit::screen and answers as a player would. Each mission gets a new character and a new key
// source, while the maps, the random state and the exit chooser carry on from one mission to the
// next, so a result depends on the missions before it. Afterwards main tells the outcome from the
// character's life points and the key source's flag.
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

class ScriptedPlayer : public kit::KeySource {
  public:
    // Both references must outlive this object; the character is the one play_visit changes, so
    // its spell units and life points are read as they stand at each key.
    ScriptedPlayer(const records::Character& player, std::minstd_rand& choose)
        : player_(player), choose_(choose) {}

    unsigned char next_key() override {
        // The row holding the cursor tells which prompt is waiting. A row without a known prompt
        // is answered with a space.
        const std::string row = kit::screen.row_text(kit::screen.row);
        if (contains(row, "Do you accept the mission") || contains(row, "Exit [y/N]")) return 'Y';
        if (!contains(row, "Your Choice")) return ' ';
        // Fights and exits both ask for "Your Choice", so row 8 tells them apart. This comes
        // before the leaving rule, which therefore does not apply during a fight.
        if (contains(kit::screen.row_text(8), "ttack with"))
            return player_.attack_spell > 0 && player_.spell_units > 0 ? 'C' : 'A';
        // Multiplying avoids a rounded third: with 19 hit points, 6 left gives 18 and leaves, 7
        // gives 21 and stays. Only choices made with enough life count as moves, and the 61st
        // leaves.
        if (player_.life_points * 3 < player_.hit_points || ++moves_ > 60) {
            left = true;
            return 'X';
        }
        std::string listed;
        for (int r = 6; r <= 12; ++r) {
            const std::string line = kit::screen.row_text(r);
            for (const char* d : {"[N]orth", "[S]outh", "[W]est", "[E]ast"})
                if (contains(line, d)) listed += d[1];
        }
        return static_cast<unsigned char>(listed[choose_() % listed.size()]);
    }

    bool left = false;

  private:
    const records::Character& player_;
    std::minstd_rand& choose_;
    int moves_ = 0;
};

// A character whose ratings follow from its level, with the weapon and armour of its level.
records::Character character(int level) {
    records::Character c;
    c.name = "BENCH";
    c.combat_factor = 1 + level % 3;
    c.level = level;
    c.weapon = c.armour = level;
    // Integer division: level 1 gives 6 + 7 / 3 = 8, level 9 gives 54 + 55 / 3 = 72.
    c.strength = level * 6 + (level * 6 + 1) / 3;
    c.defense = level * 5 + (level * 5 + 1) / 3;
    c.hit_points = c.life_points = level * 17 + 2;
    c.spell_units = level;
    // Levels 1 to 9 give 1 to 5, never 0, which next_key takes as having no spell.
    c.attack_spell = (level + 1) / 2;
    c.experience = level * level * 250;
    c.gold = 100;
    c.moves = 20;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const int per_level = bench::count_argument(argc, argv, 2000);
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    {
        std::string monsters;
        for (const char* name : {"Cave Rat", "Bog Troll", "Skeleton Knight", "Shadow Hound"}) {
            records::Monster m;
            m.name = name;
            monsters += testutil::monster_bytes(m);
        }
        testutil::write_file(dir / "emonster.dat", monsters);
    }

    std::printf("%d missions per level, scripted player, shipped maps\n\n", per_level);
    std::printf("level    won   died   left   mean gold gained\n");
    const morvakia::Maps maps = morvakia::read_maps();
    morvakia::FixedStateRandom random;
    std::minstd_rand choose(1);
    long played = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int level = 1; level <= 9; ++level) {
        int won = 0, died = 0, left = 0;
        double gained = 0;
        for (int n = 0; n < per_level; ++n) {
            records::Character player = character(level);
            const std::int32_t gold_before = player.gold;
            ScriptedPlayer keys(player, choose);
            // The source is a local of this round, so it must be set anew before each visit.
            kit::set_key_source(&keys);
            morvakia::play_visit(player, random, maps);
            gained += player.gold - gold_before;
            // Death is tested first, so a player who chose to leave but has no life points counts
            // as died.
            if (player.life_points <= 0) {
                ++died;
            } else if (keys.left) {
                ++left;
            } else {
                ++won;
            }
            ++played;
        }
        std::printf("%5d %5.1f%% %5.1f%% %5.1f%% %18.0f\n", level, 100.0 * won / per_level,
                    100.0 * died / per_level, 100.0 * left / per_level, gained / per_level);
    }
    // The last source no longer exists here, so the pointer to it is cleared.
    kit::set_key_source(nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%ld missions in %.2f s: %.0f missions per second\n", played, seconds,
                played / seconds);
    return 0;
}
