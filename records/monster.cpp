#include "records/monster.h"

#include "records/field.h"

namespace records {

Monster Monster::decode(std::string_view bytes) {
    check_record_size(bytes, size, "monster");
    Monster m;
    m.name = get_text(bytes, 0, name_width);
    m.level = get_int32(bytes, 20);
    m.hit_points = get_int32(bytes, 24);
    m.strength_rate = get_int32(bytes, 28);
    m.defense_rate = get_int32(bytes, 32);
    m.attack_text_1 = get_text(bytes, 36, text_width);
    m.attack_text_2 = get_text(bytes, 76, text_width);
    m.attack_text_3 = get_text(bytes, 116, text_width);
    m.kill_text = get_text(bytes, 156, text_width);
    m.died_text = get_text(bytes, 196, text_width);
    m.unused = get_text(bytes, 236, 4);
    return m;
}

std::string Monster::encode() const {
    std::string bytes(size, ' ');
    put_text(bytes, 0, name_width, name);
    put_int32(bytes, 20, level);
    put_int32(bytes, 24, hit_points);
    put_int32(bytes, 28, strength_rate);
    put_int32(bytes, 32, defense_rate);
    put_text(bytes, 36, text_width, attack_text_1);
    put_text(bytes, 76, text_width, attack_text_2);
    put_text(bytes, 116, text_width, attack_text_3);
    put_text(bytes, 156, text_width, kill_text);
    put_text(bytes, 196, text_width, died_text);
    std::string raw = unused;
    raw.resize(4, '\0');
    bytes.replace(236, 4, raw);
    return bytes;
}

}  // namespace records
