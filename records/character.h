// The 205-byte character record of player.dat, sysbunch.dat and pl2.dat. Texts are kept at
// their full field width (trailing blanks included) so decode and encode give back every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

struct Character {
    static constexpr std::size_t size = 205;
    static constexpr std::size_t name_offset = 25;
    static constexpr std::size_t name_width = 25;

    std::string first_name;  // 25 at offset 0
    std::string name;        // 25 at offset 25
    std::int32_t combat_factor = 0;
    std::string title;  // 15 at offset 54
    std::int32_t gold = 0;
    std::int32_t experience = 0;
    std::int32_t level = 0;
    std::int32_t weapon = 0;
    std::int32_t strength = 0;
    std::int32_t strength_bonus = 0;
    std::int32_t strength_per_level = 0;
    std::int32_t armour = 0;
    std::int32_t defense = 0;
    std::int32_t defense_bonus = 0;
    std::int32_t defense_per_level = 0;
    std::int32_t hit_points = 0;
    std::int32_t hit_points_bonus = 0;
    std::int32_t hit_points_per_level = 0;
    std::int32_t life_points = 0;
    std::int32_t spell_units = 0;
    std::int32_t spare_number_1 = 0;
    std::int32_t attack_spell = 0;
    std::int32_t defense_spell = 0;
    std::int32_t black_onyx = 0;
    std::int32_t blue_diamonds = 0;
    std::int32_t magic_item = 0;
    std::string spare_text;  // 20 at offset 157
    std::int32_t item_charges = 0;
    std::int32_t spare_number_2 = 0;
    std::int32_t day_stamp = 0;
    std::int32_t moves = 0;
    std::int32_t bank_gold = 0;
    std::int32_t bank_moves = 0;
    std::int32_t status = 0;

    static Character decode(std::string_view bytes);
    std::string encode() const;
};

}  // namespace records
