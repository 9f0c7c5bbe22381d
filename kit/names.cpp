/*
 * Turns a number into its text by direct indexing: the number is the position in a constant table,
 * so the order of the entries is the mapping itself. Each public function only picks its table and
 * passes the number to look_up, which does the range check for all of them. Nothing here changes
 * at run time, and each call returns a fresh string. An entry inserted in the middle of a table
 * renames every number after it.
 */
#include "kit/names.h"

#include <array>
#include <string_view>

namespace kit {

namespace {

// N is deduced from the table passed in, so the bound follows each table's own length and no
// caller has to state it.
template <size_t N>
std::string look_up(const std::array<std::string_view, N>& table, int n) {
    // With the 4 defense spells, 3 passes and 4 gives the empty text. A negative n stops at the
    // first test, before the cast to an unsigned type.
    if (n < 0 || static_cast<size_t>(n) >= N) return "";
    // The views point at string literals, which last as long as the program; the copy gives the
    // caller a string of its own.
    return std::string(table[static_cast<size_t>(n)]);
}

// Position 0 is a real entry, so 0 gives "None" and not an empty text; 6 gives "Bleeding Sound".
constexpr std::array<std::string_view, 7> attack_spells = {
    "None",           "Fireball",      "Ice Storm", "Stoneballs", "Magic Supersword",
    "Lightning Bolt", "Bleeding Sound"};

// The size is written out: a text too many does not compile, but a text too few leaves an empty
// view at the end, which look_up returns as an empty string.
constexpr std::array<std::string_view, 4> defense_spells = {"None", "Heal I", "Heal II",
                                                            "Heal III"};

// The first entry only fills position 0, so that weapon 1 is "Bamboo Stick" and 9 is "Thunder
// Sword".
constexpr std::array<std::string_view, 10> weapons = {"",
                                                      "Bamboo Stick",
                                                      "Dagger",
                                                      "Short Sword",
                                                      "Long Sword",
                                                      "Super Sword ",
                                                      "Mutilation Axe",
                                                      "Master Axe",
                                                      "Master Sword",
                                                      "Thunder Sword"};

// Counts from 1 like the weapons: 1 is "Robe", 9 is "Kinggrade Armour".
constexpr std::array<std::string_view, 10> armours = {"",
                                                      "Robe",
                                                      "Leather Coat",
                                                      "Leather Armour",
                                                      "Chain Armour",
                                                      "Iron Armour",
                                                      "Steel Armour",
                                                      "Double Steel Armour",
                                                      "Armour of Protection",
                                                      "Kinggrade Armour"};

// Unlike weapons and armour, 0 has a text of its own here, "None"; 9 is "Mask of Horror".
constexpr std::array<std::string_view, 10> magic_items = {"None",
                                                          "Amulet of Death",
                                                          "Wand of Teleportation",
                                                          "Necklace of Strength",
                                                          "Ring of Defense",
                                                          "Boomerang of Pain",
                                                          "Broach of Wisdom",
                                                          "Bracelet of Luck",
                                                          "Helmet of Evil",
                                                          "Mask of Horror"};

// Labels count from 1: 1 is "Name", 8 "Weapon" and 18 "Status", hence 19 entries for 18 labels.
constexpr std::array<std::string_view, 19> field_labels = {"",
                                                           "Name",
                                                           "Experience",
                                                           "Level",
                                                           "Life Pts",
                                                           "Hit Points",
                                                           "Gold on hand",
                                                           "Gold in Bank",
                                                           "Weapon",
                                                           "Armour",
                                                           "Attack Spell",
                                                           "Defense Spell",
                                                           "Black Onyx's",
                                                           "Blue Diamond's",
                                                           "Magic Item",
                                                           "M. Item Charges",
                                                           "Moves",
                                                           "Moves in Bank",
                                                           "Status"};

}  // namespace

std::string attack_spell_name(int n) {
    return look_up(attack_spells, n);
}
std::string defense_spell_name(int n) {
    return look_up(defense_spells, n);
}
// 0 and 10 give the same empty text, the first from the table and the second from the range check.
std::string weapon_name(int n) {
    return look_up(weapons, n);
}
std::string armour_name(int n) {
    return look_up(armours, n);
}
std::string magic_item_name(int n) {
    return look_up(magic_items, n);
}
std::string field_label(int n) {
    return look_up(field_labels, n);
}

}  // namespace kit
