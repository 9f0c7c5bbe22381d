/*
 * Converts a monster between its 240 bytes and a struct. Both directions use the same two field
 * tables, so an offset changed there changes for reading and writing alike.
 */
#include "records/monster.h"

#include "records/field.h"

namespace records {
namespace {

constexpr std::size_t unused_offset = 236, unused_width = 4;

constexpr TextField<Monster> text_fields[] = {
    {0, Monster::name_width, &Monster::name},
    {36, Monster::text_width, &Monster::attack_text_1},
    {76, Monster::text_width, &Monster::attack_text_2},
    {116, Monster::text_width, &Monster::attack_text_3},
    {156, Monster::text_width, &Monster::kill_text},
    {196, Monster::text_width, &Monster::died_text},
};

// Four bytes each, filling 20 to 35 between the name and the first attack text.
constexpr NumberField<Monster> number_fields[] = {
    {20, &Monster::level},
    {24, &Monster::hit_points},
    {28, &Monster::strength_rate},
    {32, &Monster::defense_rate},
};

}  // namespace

Monster Monster::decode(std::string_view bytes) {
    check_record_size(bytes, size, "monster");
    Monster m;
    get_fields(bytes, m, text_fields, number_fields);
    m.unused = get_text(bytes, unused_offset, unused_width);
    return m;
}

std::string Monster::encode() const {
    std::string bytes(size, ' ');
    put_fields(bytes, *this, text_fields, number_fields);
    // Raw bytes, carried through as read: padded with NULs, not blanks.
    std::string raw = unused;
    // This also cuts a longer string to four bytes; otherwise the replace below would lengthen the
    // record.
    raw.resize(unused_width, '\0');
    bytes.replace(unused_offset, unused_width, raw);
    return bytes;
}

}  // namespace records
