// The name tables: the game's numbers for spells, weapons, armour and magic items turned into
// the texts shown, and the player field labels. A number outside a table gives "".
#pragma once

#include <string>

namespace kit {

std::string attack_spell_name(int n);   // 0..6
std::string defense_spell_name(int n);  // 0..3
std::string weapon_name(int n);         // 1..9
std::string armour_name(int n);         // 1..9
std::string magic_item_name(int n);     // 0..9
std::string field_label(int n);         // 1..18

}  // namespace kit
