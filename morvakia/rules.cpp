/*
 * Computes the numbers of missions and fights and formats a few texts, without any state of its
 * own. Most formulas follow one path: Whole arguments become doubles, the random share is rounded
 * down, and whole() brings the result back as a bounded integer. to_field() is the further step a
 * caller takes before storing a result in a record. Damage is held at 0 or above at the end, since
 * a strong defense can make the range negative.
 */
#include "morvakia/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace morvakia {

namespace {

constexpr double exact_limit = 9007199254740992.0;  // 2^53
// The float 0.9f lies slightly below 0.9, which shows after rounding down: 1000 experience becomes
// 899, not 900.
constexpr double nine_tenths = static_cast<double>(0.9f);

double cube(Whole v) {
    const double d = static_cast<double>(v);
    return d * d * d;
}

}  // namespace

// NaN is caught first because clamp would let it through, and casting it to an integer is
// undefined. Rounding is downward: 2.7 gives 2, -0.5 gives -1.
Whole whole(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<Whole>(std::clamp(std::floor(v), -exact_limit, exact_limit));
}

// Clamps instead of wrapping: 2147483648 becomes 2147483647, where a plain cast would turn
// negative.
std::int32_t to_field(Whole v) {
    return static_cast<std::int32_t>(std::clamp<Whole>(v, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

Whole mission_reward(Whole level, double random) {
    // At level 3 the base is 27000; a random value of 0.5 adds 3375, and with the final 1 the
    // reward is 30376.
    const double base = 1000.0 * cube(level);
    return whole(std::floor(random * base * 0.25) + base + 1);
}

std::string kind_word(Whole n) {
    static const char* const words[] = {"Sword ", "Ring ", "Rod ", "Staff ", "Wand "};
    return n >= 1 && n <= 5 ? words[n - 1] : "";
}

std::string power_word(Whole n) {
    static const char* const words[] = {"of Invisibility", "of Three Wishes", "of Ressurection",
                                        "of the Serpent", "of Illusion"};
    return n >= 1 && n <= 5 ? words[n - 1] : "";
}

Whole monster_roll(Whole level, double random) {
    return whole(random * static_cast<double>(level) * 9);
}

MonsterStats monster_stats(Whole kind, Whole level, Whole max_hp, Whole r) {
    // Per kind: whether the hit points scale with the level, attack and defense per level.
    struct Row {
        bool by_level;
        Whole attack, defense;
    };
    static const Row rows[] = {
        {true, 10, 3}, {false, 13, 3}, {false, 10, 9}, {true, 13, 1}, {true, 11, 6}};
    // A kind outside 1 to 5 takes the nearest row, so the index stays inside the table.
    const Row& row = rows[std::clamp<Whole>(kind, 1, 5) - 1];
    const double l = static_cast<double>(level), hp = static_cast<double>(max_hp);
    MonsterStats m;
    // With max_hp 50, level 3 and r 10, a row that scales gives 150 + 10 + 1 = 161, one that does
    // not 50 + 10 + 1 = 61.
    m.hit_points = whole((row.by_level ? hp * l : hp) + static_cast<double>(r) + 1);
    m.attack = whole(l * static_cast<double>(row.attack));
    m.defense = whole(l * static_cast<double>(row.defense));
    // The caps touch only the rows with attack 13: 13 becomes 12 at level 1, and 26 becomes 24 at
    // level 2.
    if (level == 1) m.attack = std::min<Whole>(m.attack, 12);
    if (level == 2) m.attack = std::min<Whole>(m.attack, 24);
    return m;
}

Whole gold_prize(Whole level, double random) {
    // The random part is rounded before it is multiplied, so prizes move in steps of level cubed:
    // 0.5 at level 2 gives 50 x 8 + 10 = 410.
    return whole(std::floor(random * 100) * cube(level) + 10);
}

Whole experience_prize(Whole monster_hp, Whole level, double random) {
    return whole(static_cast<double>(monster_hp) * 5 +
                 std::floor(random * static_cast<double>(level) * 10) + 1);
}

Whole weapon_damage(Whole level, Whole weapon, Whole strength, Whole monster_defense,
                    Whole combat_factor, double random) {
    // Level 5, weapon 4, strength 30, defense 15 and factor 2 give a range of 20; a random value
    // of 0.5 then deals 10 + 1 + 8 = 19.
    const double range = static_cast<double>(strength - monster_defense + level);
    Whole damage = whole(std::floor(random * range) + 1 +
                         static_cast<double>(weapon) * static_cast<double>(combat_factor));
    // Comes after the sum so that it overrides the weapon's share too: at level 5, weapon 3 can
    // hit and weapon 2 cannot.
    if (level - weapon > 2) damage = 0;
    return std::max<Whole>(damage, 0);
}

Whole spell_multiplier(Whole combat_factor) {
    switch (combat_factor) {
        case 1:
            return 20;
        case 2:
            return 10;
        case 3:
            return 25;
        default:
            return 0;
    }
}

Whole spell_range(Whole attack_spell, Whole level, Whole combat_factor, Whole monster_defense) {
    if (level - attack_spell > 3) return 0;
    // Spell 2 at level 4 with factor 1 against defense 12: 2 x 4 x 20 - 12 = 148.
    const Whole range = whole(static_cast<double>(attack_spell) * static_cast<double>(level) *
                                  static_cast<double>(spell_multiplier(combat_factor)) -
                              static_cast<double>(monster_defense));
    return std::max<Whole>(range, 0);
}

Whole spell_damage(Whole range, Whole max_hp, double random) {
    // Range 100 and a random value of 0.5 give 51, which a max_hp of 20 then cuts to 40.
    const Whole damage = whole(std::floor(random * static_cast<double>(range)) + 1);
    return std::min<Whole>(damage, whole(2.0 * static_cast<double>(max_hp)));
}

Whole blow_damage(Whole monster_attack, Whole player_defense, Whole level, Whole combat_factor,
                  double random) {
    const double range = static_cast<double>(monster_attack - player_defense + level);
    // A range of -10 with a random value of 0.5 gives -4, which ends as 0, a miss, unless the
    // bonus above level 2 lifts it.
    double damage = std::floor(random * range) + 1;
    if (level > 2) damage += static_cast<double>(level) * static_cast<double>(combat_factor);
    return std::max<Whole>(whole(damage), 0);
}

bool killed(Whole monster_hit_points) {
    return monster_hit_points <= 0;
}

bool dead(Whole life_points) {
    return life_points <= 0;
}

Whole experience_after_death(Whole experience) {
    return whole(static_cast<double>(experience) * nine_tenths);
}

std::string news_line(std::string_view name, std::string_view monster) {
    return "> ~5" + std::string(name) + "~4 was killed today by a~9 " + std::string(monster) + "!";
}

std::string gold_text(Whole v) {
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    const std::string digits = std::to_string(v < 0 ? -static_cast<unsigned long long>(v)
                                                    : static_cast<unsigned long long>(v));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 becomes
        // 1,234,567, then gets four blanks in front. A text longer than 13 is not cut.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    if (v < 0) grouped.insert(0, "-");
    if (grouped.size() < 13) grouped.insert(0, 13 - grouped.size(), ' ');
    return grouped;
}

namespace {

// The number a text begins with, as the game's number reading takes it: leading blanks
// skipped, an optional sign, then digits; 0 when there are none.
int leading_whole_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
    // Cannot overflow here, as name_colour passes at most two characters.
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return sign * value;
}

}  // namespace

int name_colour(std::string_view first_name) {
    // "12" gives 12; "17" is above 15, so its first character alone gives 1. An empty name gives
    // 0.
    int colour = leading_whole_number(first_name.substr(0, 2));
    if (colour > 15) colour = leading_whole_number(first_name.substr(0, 1));
    return colour > 0 ? colour : 0;
}

}  // namespace morvakia
