/*
 * Converts a character record between its 205 bytes and named members. The two tables hold the
 * whole layout and both directions walk them, so an offset is stated once and decode and encode
 * cannot disagree on it.
 */
#include "records/character.h"

#include "records/field.h"

namespace records {
namespace {

constexpr TextField<Character> text_fields[] = {
    {0, 25, &Character::first_name},
    {25, 25, &Character::name},
    {54, 15, &Character::title},
    {157, 20, &Character::spare_text},
};

// Texts and numbers together fill the record without a gap: title is 15 wide at 54, so gold starts
// at 69, and status, 4 bytes at 201, ends at 205.
constexpr NumberField<Character> number_fields[] = {
    {50, &Character::combat_factor},
    {69, &Character::gold},
    {73, &Character::experience},
    {77, &Character::level},
    {81, &Character::weapon},
    {85, &Character::strength},
    {89, &Character::strength_bonus},
    {93, &Character::strength_per_level},
    {97, &Character::armour},
    {101, &Character::defense},
    {105, &Character::defense_bonus},
    {109, &Character::defense_per_level},
    {113, &Character::hit_points},
    {117, &Character::hit_points_bonus},
    {121, &Character::hit_points_per_level},
    {125, &Character::life_points},
    {129, &Character::spell_units},
    {133, &Character::spare_number_1},
    {137, &Character::attack_spell},
    {141, &Character::defense_spell},
    {145, &Character::black_onyx},
    {149, &Character::blue_diamonds},
    {153, &Character::magic_item},
    {177, &Character::item_charges},
    {181, &Character::spare_number_2},
    {185, &Character::day_stamp},
    {189, &Character::moves},
    {193, &Character::bank_gold},
    {197, &Character::bank_moves},
    {201, &Character::status},
};

}  // namespace

Character Character::decode(std::string_view bytes) {
    // A wrong size throws here, before the tables' offsets are used on the bytes.
    check_record_size(bytes, size, "character");
    Character c;
    get_fields(bytes, c, text_fields, number_fields);
    return c;
}

std::string Character::encode() const {
    std::string bytes(size, ' ');
    put_fields(bytes, *this, text_fields, number_fields);
    return bytes;
}

}  // namespace records
