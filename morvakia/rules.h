// The module's formulas: the mission's reward and item, the monster, the damage of weapon,
// spell and blow, the prizes and the death's loss, and the texts numbers are shown in. Pure
// functions of their arguments; a random value in [0, 1) is passed in where one is drawn.
//
// Values are whole numbers held exactly; products are formed in double precision and their
// integer part taken (rounding down, also below 0), and results are held within +-2^53, where
// double precision is still exact. Constants such as 0.9 keep their single-precision value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvakia {

using Whole = std::int64_t;

// The integer part of v (rounded down), held within +-2^53.
Whole whole(double v);
// A value as a 32-bit field of the record: held within its range.
std::int32_t to_field(Whole v);

// Reward = integer part of (random x base x 0.25) + base + 1, base = 1000 x Level^3.
Whole mission_reward(Whole level, double random);
// The wanted item's words for a random number from 1 to 5.
std::string kind_word(Whole n);
std::string power_word(Whole n);

struct MonsterStats {
    Whole hit_points = 0;
    Whole attack = 0;
    Whole defense = 0;
};
// R of the monster's hit points: the integer part of (random x Level x 9).
Whole monster_roll(Whole level, double random);
// The monster of `kind` (1 to 5) for a player of `level` and maximum hit points `max_hp`,
// r being the integer part of (random x Level x 9); attack held to 12 at Level 1, 24 at 2.
MonsterStats monster_stats(Whole kind, Whole level, Whole max_hp, Whole r);
Whole gold_prize(Whole level, double random);
Whole experience_prize(Whole monster_hp, Whole level, double random);

// Weapon damage, 0 for a miss: a weapon more than two below the level always misses.
Whole weapon_damage(Whole level, Whole weapon, Whole strength, Whole monster_defense,
                    Whole combat_factor, double random);
// The spell multiplier of a combat factor: 20, 10, 25 for 1, 2, 3; 0 for any other.
Whole spell_multiplier(Whole combat_factor);
// The spell's range, 0 when it cannot hurt (a spell more than three below the level).
Whole spell_range(Whole attack_spell, Whole level, Whole combat_factor, Whole monster_defense);
// Damage of a spell of range above 0: at most twice the player's maximum hit points.
Whole spell_damage(Whole range, Whole max_hp, double random);
// The monster's blow; 0 is a miss.
Whole blow_damage(Whole monster_attack, Whole player_defense, Whole level, Whole combat_factor,
                  double random);
// The kill check's rule, on the screen and in a fight played out alike: a monster hit down to
// 0 hit points or fewer is killed. It is asked only after a hit; a miss kills nothing, so a
// monster that starts at 0 or fewer lives on until it is hit.
bool killed(Whole monster_hit_points);
// The death check's rule, alike: a player at 0 current hit points (Life Pts) or fewer is dead.
bool dead(Whole life_points);
// Experience after a death: the integer part of (experience x 0.89999998).
Whole experience_after_death(Whole experience);

// The news line of a death, in colour codes, before it is cut to the record's 75 characters.
std::string news_line(std::string_view name, std::string_view monster);

// Gold as "#,###,###,###": grouped by commas, right-aligned in 13 characters.
std::string gold_text(Whole v);
// The colour of the name display from the first name field: the number its first two
// characters begin with, or the first character's alone when that is above 15. 0 (and a
// negative number, which no console shows) means the display keeps its light green.
int name_colour(std::string_view first_name);

}  // namespace morvakia
