// The name tables: the listed numbers, the empty and "None" entries, and numbers outside.
#include <gtest/gtest.h>

#include "kit/names.h"

// Number 0 is an entry like the others, not an error: spells and magic items give "None", weapons
// and armour an empty text.
TEST(NameTables, GiveTheListedNames) {
    EXPECT_EQ(kit::attack_spell_name(0), "None");
    EXPECT_EQ(kit::attack_spell_name(6), "Bleeding Sound");
    EXPECT_EQ(kit::defense_spell_name(0), "None");
    EXPECT_EQ(kit::defense_spell_name(3), "Heal III");
    EXPECT_EQ(kit::weapon_name(0), "");
    // The blank at the end belongs to the name, so a trimmed entry fails here.
    EXPECT_EQ(kit::weapon_name(5), "Super Sword ");
    EXPECT_EQ(kit::weapon_name(9), "Thunder Sword");
    EXPECT_EQ(kit::armour_name(0), "");
    EXPECT_EQ(kit::armour_name(9), "Kinggrade Armour");
    EXPECT_EQ(kit::magic_item_name(0), "None");
    EXPECT_EQ(kit::magic_item_name(9), "Mask of Horror");
    EXPECT_EQ(kit::field_label(1), "Name");
    EXPECT_EQ(kit::field_label(12), "Black Onyx's");
    EXPECT_EQ(kit::field_label(18), "Status");
}

TEST(NameTables, NumbersOutsideATableAreEmpty) {
    // The last attack spell is 6, so 7 is the first number past the table.
    for (int n : {-1, 7, 1000}) EXPECT_EQ(kit::attack_spell_name(n), "") << n;
    for (int n : {-5, 4}) EXPECT_EQ(kit::defense_spell_name(n), "") << n;
    for (int n : {-1, 10}) EXPECT_EQ(kit::weapon_name(n), "") << n;
    for (int n : {10, 2147483647}) EXPECT_EQ(kit::armour_name(n), "") << n;
    // The least int is written as a subtraction because 2147483648 alone does not fit an int.
    for (int n : {-2147483647 - 1, 10}) EXPECT_EQ(kit::magic_item_name(n), "") << n;
    // Labels count from 1 to 18, so here 0 is outside.
    for (int n : {0, 19}) EXPECT_EQ(kit::field_label(n), "") << n;
}
