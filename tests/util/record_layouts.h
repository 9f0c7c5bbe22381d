// The bytes a record's fields make, placed by the offsets of the layout tables written out
// here, for the tests that set up or check files from a record's fields. The code's own
// encode() and offset tables are never used, so a field it puts elsewhere fails the test.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "records/character.h"
#include "records/mail.h"
#include "records/monster.h"
#include "util/record_bytes.h"

namespace testutil {

// The 205-byte character record of player.dat, sysbunch.dat and pl2.dat.
inline std::string character_bytes(const records::Character& c) {
    return RecordBytes(205)
        .text(0, 25, c.first_name)
        .text(25, 25, c.name)
        .int32(50, c.combat_factor)
        .text(54, 15, c.title)
        .int32(69, c.gold)
        .int32(73, c.experience)
        .int32(77, c.level)
        .int32(81, c.weapon)
        .int32(85, c.strength)
        .int32(89, c.strength_bonus)
        .int32(93, c.strength_per_level)
        .int32(97, c.armour)
        .int32(101, c.defense)
        .int32(105, c.defense_bonus)
        .int32(109, c.defense_per_level)
        .int32(113, c.hit_points)
        .int32(117, c.hit_points_bonus)
        .int32(121, c.hit_points_per_level)
        .int32(125, c.life_points)
        .int32(129, c.spell_units)
        .int32(133, c.spare_number_1)
        .int32(137, c.attack_spell)
        .int32(141, c.defense_spell)
        .int32(145, c.black_onyx)
        .int32(149, c.blue_diamonds)
        .int32(153, c.magic_item)
        .text(157, 20, c.spare_text)
        .int32(177, c.item_charges)
        .int32(181, c.spare_number_2)
        .int32(185, c.day_stamp)
        .int32(189, c.moves)
        .int32(193, c.bank_gold)
        .int32(197, c.bank_moves)
        .int32(201, c.status);
}

// The 240-byte monster record of monster.dat and emonster.dat; the four unused bytes as held.
inline std::string monster_bytes(const records::Monster& m) {
    if (m.unused.size() != 4) throw std::logic_error("a monster's unused field is four bytes");
    return RecordBytes(240)
        .text(0, 20, m.name)
        .int32(20, m.level)
        .int32(24, m.hit_points)
        .int32(28, m.strength_rate)
        .int32(32, m.defense_rate)
        .text(36, 40, m.attack_text_1)
        .text(76, 40, m.attack_text_2)
        .text(116, 40, m.attack_text_3)
        .text(156, 40, m.kill_text)
        .text(196, 40, m.died_text)
        .raw(236, m.unused);
}

// The 500-byte mail record of mail.dat.
inline std::string mail_bytes(const records::Mail& m) {
    return RecordBytes(500)
        .text(0, 25, m.to)
        .text(25, 25, m.from)
        .text(50, 75, m.lines[0])
        .text(125, 75, m.lines[1])
        .text(200, 75, m.lines[2])
        .text(275, 75, m.lines[3])
        .text(350, 75, m.lines[4])
        .text(425, 75, m.lines[5]);
}

// The 75-byte module entry of igmdata.dat and dundata.dat.
inline std::string module_entry_bytes(std::string_view file_name, std::string_view description) {
    return RecordBytes(75).text(0, 12, file_name).text(12, 63, description);
}

}  // namespace testutil
