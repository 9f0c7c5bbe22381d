// The module's formulas as tables of cases.
#include <gtest/gtest.h>

#include <limits>

#include "morvakia/rules.h"
#include "records/field.h"

namespace {

using namespace morvakia;

constexpr double almost_1 = 0.99999994;  // the largest single-precision value below 1

// Base = 1000 x Level^3; reward = integer part of (random x base x 0.25) + base + 1. At Level 1
// from 1001 to 1250, at Level 2 from 8001 to 10,000.
TEST(Reward, ByLevel) {
    struct {
        Whole level;
        double random;
        Whole reward;
    } cases[] = {{1, 0, 1001},    {1, almost_1, 1250}, {2, 0, 8001},         {2, almost_1, 10000},
                 {3, 0.5, 30376}, {9, 0, 729001},      {9, almost_1, 911250}};
    for (const auto& c : cases)
        EXPECT_EQ(mission_reward(c.level, c.random), c.reward) << c.level << " " << c.random;
}

TEST(WantedItem, Words) {
    const char* kinds[] = {"Sword ", "Ring ", "Rod ", "Staff ", "Wand "};
    const char* powers[] = {"of Invisibility", "of Three Wishes", "of Ressurection",
                            "of the Serpent", "of Illusion"};
    for (Whole n = 1; n <= 5; ++n) {
        EXPECT_EQ(kind_word(n), kinds[n - 1]) << n;
        EXPECT_EQ(power_word(n), powers[n - 1]) << n;
    }
    EXPECT_EQ(kind_word(2) + power_word(5), "Ring of Illusion");
}

// R = integer part of (random x Level x 9), drawn once per monster.
TEST(Monster, RollOfTheHitPoints) {
    struct {
        Whole level;
        double random;
        Whole r;
    } cases[] = {{1, 0, 0}, {1, almost_1, 8}, {3, 0.5, 13}, {9, almost_1, 80}, {2, 0.5, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(monster_roll(c.level, c.random), c.r) << c.level << " " << c.random;
}

// The kind table: hit points (Hit Points x Level or Hit Points, + R + 1), attack and defense
// per level; at Level 1 an attack above 12 is held to 12, at Level 2 one above 24 to 24.
TEST(Monster, KindTableWithLevelCaps) {
    struct {
        Whole kind, level, max_hp, r;
        MonsterStats stats;
    } cases[] = {
        // Level 3, no cap: every entry of the table.
        {1, 3, 30, 4, {95, 30, 9}},
        {2, 3, 30, 4, {35, 39, 9}},
        {3, 3, 30, 4, {35, 30, 27}},
        {4, 3, 30, 4, {95, 39, 3}},
        {5, 3, 30, 4, {95, 33, 18}},
        // Level 1: kinds 2 and 4 (attack 13) are held to 12.
        {1, 1, 20, 5, {26, 10, 3}},
        {2, 1, 20, 5, {26, 12, 3}},
        {3, 1, 20, 5, {26, 10, 9}},
        {4, 1, 20, 5, {26, 12, 1}},
        {5, 1, 20, 5, {26, 11, 6}},
        // Level 2: 26 is held to 24.
        {1, 2, 40, 7, {88, 20, 6}},
        {2, 2, 40, 7, {48, 24, 6}},
        {3, 2, 40, 7, {48, 20, 18}},
        {4, 2, 40, 7, {88, 24, 2}},
        {5, 2, 40, 7, {88, 22, 12}},
        {4, 9, 100, 80, {981, 117, 9}},
    };
    for (const auto& c : cases) {
        const MonsterStats m = monster_stats(c.kind, c.level, c.max_hp, c.r);
        EXPECT_EQ(m.hit_points, c.stats.hit_points) << c.kind << "/" << c.level;
        EXPECT_EQ(m.attack, c.stats.attack) << c.kind << "/" << c.level;
        EXPECT_EQ(m.defense, c.stats.defense) << c.kind << "/" << c.level;
    }
}

// Gold = integer part of (random x 100) x Level^3 + 10; experience = monster hit points x 5 +
// integer part of (random x Level x 10) + 1.
TEST(Monster, Prizes) {
    struct {
        Whole level;
        double random;
        Whole gold;
    } gold[] = {{1, 0, 10}, {2, 0.5, 410}, {3, almost_1, 99 * 27 + 10}, {1, almost_1, 109}};
    for (const auto& c : gold) EXPECT_EQ(gold_prize(c.level, c.random), c.gold) << c.level;
    struct {
        Whole monster_hp, level;
        double random;
        Whole experience;
    } experience[] = {{26, 1, 0.5, 136}, {26, 1, 0, 131}, {26, 1, almost_1, 140}, {10, 3, 0.5, 66}};
    for (const auto& c : experience)
        EXPECT_EQ(experience_prize(c.monster_hp, c.level, c.random), c.experience)
            << c.monster_hp << " " << c.level << " " << c.random;
}

TEST(Damage, Weapon) {
    struct {
        Whole level, weapon, strength, defense, factor;
        double random;
        Whole damage;
    } cases[] = {
        {1, 1, 10, 3, 1, 0, 2},     // range 8: 0 + 1 + 1 x 1
        {1, 1, 10, 3, 1, 0.99, 9},  // 7 + 1 + 1
        {3, 1, 10, 3, 2, 0.5, 8},   // level 2 above the weapon still hits: 5 + 1 + 2
        {4, 1, 100, 3, 1, 0.5, 0},  // more than two above: always a miss
        {4, 2, 10, 3, 1, 0, 3},
        {1, 1, 1, 30, 1, 0.5, 0},  // range -28: a negative damage is a miss
        {1, 1, 1, 30, 1, 0, 2},    // ... but not at a random value of 0
        {1, 1, 1, 5, 1, 0.5, 0},   // range -3: rounded down to -2, + 1 + 1 = 0
        {1, 3, 1, 5, 3, 0.5, 8},   // -2 + 1 + 9
    };
    for (const auto& c : cases)
        EXPECT_EQ(weapon_damage(c.level, c.weapon, c.strength, c.defense, c.factor, c.random),
                  c.damage)
            << c.level << " " << c.weapon << " " << c.random;
}

TEST(Damage, SpellRangeAndCap) {
    EXPECT_EQ(spell_range(1, 1, 1, 3), 17);
    EXPECT_EQ(spell_range(1, 1, 2, 3), 7);
    EXPECT_EQ(spell_range(1, 1, 3, 3), 22);
    EXPECT_EQ(spell_range(1, 1, 4, 3), 0);    // no multiplier for a factor other than 1 to 3
    EXPECT_EQ(spell_range(2, 5, 1, 3), 197);  // level 3 above the spell still works
    EXPECT_EQ(spell_range(1, 5, 1, 3), 0);    // more than three above: never damages
    EXPECT_EQ(spell_range(1, 1, 2, 30), 0);   // below 0 becomes 0
    EXPECT_EQ(spell_damage(17, 20, 0.5), 9);
    EXPECT_EQ(spell_damage(17, 20, 0), 1);
    EXPECT_EQ(spell_damage(1000, 20, 0.99), 40);  // at most twice the maximum hit points
    EXPECT_EQ(spell_damage(1000, 20, 0.0375), 38);
}

TEST(Damage, MonsterBlow) {
    struct {
        Whole attack, defense, level, factor;
        double random;
        Whole damage;
    } cases[] = {
        {12, 6, 1, 1, 0, 1},         {12, 6, 1, 1, 0.99, 7},
        {10, 20, 1, 1, 0.01, 0},  // negative range at level 1: a miss for any value above 0
        {10, 20, 2, 3, almost_1, 0}, {10, 20, 1, 1, 0, 1},  // a random value of 0 still hits
        {11, 12, 1, 1, 0.5, 1},                             // range 0: always at least 1
        {30, 10, 3, 2, 0.5, 18},                            // 11 + 1 + 3 x 2 from level 3 on
        {20, 10, 2, 3, 0.5, 7},                             // 6 + 1: no bonus at level 2
        {0, 100, 3, 1, 0.5, 0},  // the level bonus cannot lift a large negative to above 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(blow_damage(c.attack, c.defense, c.level, c.factor, c.random), c.damage)
            << c.attack << " " << c.defense << " " << c.level << " " << c.random;
}

TEST(Death, ExperienceFactorLiesJustBelowNineTenths) {
    const Whole cases[][2] = {{0, 0}, {15, 13}, {10, 8}, {1000, 899}, {1, 0}, {-10, -9}};
    for (const auto& c : cases) EXPECT_EQ(experience_after_death(c[0]), c[1]) << c[0];
}

TEST(Death, NewsLineIsCutAt75InTheRecord) {
    const std::string name(25, 'N'), monster = "ABCDEFGHIJKLMNOPQRST";
    const std::string line = news_line(name, monster);
    EXPECT_EQ(line.size(), 77u);
    EXPECT_EQ(records::fixed_text(line, 75), line.substr(0, 75));
    EXPECT_EQ(line.substr(73, 2), "RS");  // the record ends with S: the T and the "!" go
    EXPECT_EQ(news_line("BOB", "Cave Rat"), "> ~5BOB~4 was killed today by a~9 Cave Rat!");
}

TEST(Texts, GoldGroupedInThirteen) {
    const std::pair<Whole, const char*> gold[] = {
        {0, "            0"},       {999, "          999"},        {1000, "        1,000"},
        {1234567, "    1,234,567"}, {2147483647, "2,147,483,647"}, {-1234, "       -1,234"},
        {16777217, "   16,777,217"}};
    for (const auto& [v, text] : gold) EXPECT_EQ(gold_text(v), text) << v;
}

TEST(Texts, NameColourFromTheFirstNameField) {
    const std::pair<const char*, int> cases[] = {{"12", 12}, {"7A", 7}, {"99", 9},   {"ALICE", 0},
                                                 {"", 0},    {"16", 1}, {"15x", 15}, {"0", 0},
                                                 {"-5", 0},  {" 3", 3}, {"4", 4}};
    for (const auto& [field, colour] : cases) EXPECT_EQ(name_colour(field), colour) << field;
}

TEST(Exact, ValuesAreHeldWithoutLoss) {
    EXPECT_EQ(to_field(16777217), 16777217);
    EXPECT_EQ(to_field(Whole{1} << 40), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_field(-(Whole{1} << 40)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(whole(-0.5), -1);
    EXPECT_EQ(whole(1e300), Whole{1} << 53);
}

}  // namespace
