// The 240-byte monster record of monster.dat and emonster.dat. The four bytes at offset 236
// mean nothing to this system and are carried through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

struct Monster {
    static constexpr std::size_t size = 240;
    static constexpr std::size_t name_width = 20;
    static constexpr std::size_t text_width = 40;

    std::string name;  // 20 at offset 0
    std::int32_t level = 0;
    std::int32_t hit_points = 0;
    std::int32_t strength_rate = 0;
    std::int32_t defense_rate = 0;
    std::string attack_text_1;                  // 40 at offset 36
    std::string attack_text_2;                  // 40 at offset 76
    std::string attack_text_3;                  // 40 at offset 116
    std::string kill_text;                      // 40 at offset 156
    std::string died_text;                      // 40 at offset 196
    std::string unused = std::string(4, '\0');  // 4 raw bytes at offset 236

    static Monster decode(std::string_view bytes);
    std::string encode() const;
};

}  // namespace records
