/*
 * Turns typed or picked input into changes to a Character in memory, and stored numbers back into
 * text. A typed number goes through leading_decimal, a range check and round_half_even before a
 * caller stores it. The level, Hit Points, weapon and armour changes preserve one relation, rating
 * = level x per level + bonus, in 32-bit arithmetic that wraps. The functions keep no state
 * between calls and write no record, so the caller saves after each change.
 */
#include "caretaker/characters/character_rules.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "kit/names.h"
#include "records/field.h"

namespace caretaker {

void keep_fields_in_range(FieldWindow& window, int last_first) {
    if (window.first > last_first) window.first = last_first;
}

void fields_up(FieldWindow& window) {
    if (--window.row >= 1) return;
    window.row = 1;
    if (window.first > 1) --window.first;
}

// The highlight moves first; past row 9 it stays there and the window scrolls instead. With 18
// fields last_first is 10, so the last window shows fields 10 to 18.
void fields_down(FieldWindow& window, int last_first) {
    if (++window.row <= window_rows) return;
    window.row = window_rows;
    if (window.first < last_first) ++window.first;
}

double leading_decimal(std::string_view entry) {
    std::size_t i = entry.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    // The postfix step moves past the sign whichever one it is. Blanks after the sign are not
    // skipped, so "- 5" gives 0.
    if (entry[i] == '+' || entry[i] == '-') negative = entry[i++] == '-';
    auto digits_from = [&](std::size_t at) {
        std::size_t end = at;
        while (end < entry.size() && std::isdigit(static_cast<unsigned char>(entry[end]))) ++end;
        return end;
    };
    const std::size_t whole_end = digits_from(i);
    const std::string_view whole = entry.substr(i, whole_end - i);
    std::string_view fraction;
    if (whole_end < entry.size() && entry[whole_end] == '.')
        fraction = entry.substr(whole_end + 1, digits_from(whole_end + 1) - whole_end - 1);
    if (whole.empty() && fraction.empty()) return 0;
    // Rebuilt from the checked pieces: ".5" is parsed as "0.5" and "12." as "12".
    std::string number(whole.empty() ? "0" : whole);
    if (!fraction.empty()) number += "." + std::string(fraction);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    // from_chars leaves value at 0 on this error; infinity keeps a huge entry from reading as 0.
    if (error == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

// floor also makes this work below zero: -2.5 gives whole -3 and rest 0.5, and as -3 is odd the
// result is -2.
double round_half_even(double x) {
    double whole = std::floor(x);
    const double rest = x - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return whole;
}

std::optional<std::int32_t> entry_value(std::string_view entry) {
    const double number = leading_decimal(entry);
    // The range is tested before rounding, so 0.9 is refused although it would round to 1. Whole
    // numbers up to the maximum are below 2^24, so the cast to float keeps them exact.
    if (!(number >= entry_minimum && number <= entry_maximum)) return std::nullopt;
    return static_cast<std::int32_t>(round_half_even(static_cast<float>(number)));
}

std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

namespace {

// Widening to 64 bits before multiplying avoids signed overflow; only the finished sum is wrapped.
std::int32_t rated(std::int32_t level, std::int32_t per_level, std::int32_t bonus) {
    return wrap32(std::int64_t{level} * per_level + bonus);
}

// A bonus plus or less an item's share, in floating point, rounded back to a record number.
std::int32_t with_share(std::int32_t bonus, int sign, std::int32_t item, std::int32_t per_level) {
    const double share = static_cast<double>(item) * per_level / 3.0;
    // The sum is rounded, not the share: bonus 4 less 13/3 is -0.33, which becomes 0.
    return wrap32(static_cast<std::int64_t>(round_half_even(bonus + sign * share)));
}

}  // namespace

// Life Points are refilled to the new Hit Points. A new bunch character set to level 5 gets 85 Hit
// Points, defense 48 and strength 69.
void set_level(records::Character& c, std::int32_t level) {
    c.level = level;
    c.hit_points = rated(level, c.hit_points_per_level, c.hit_points_bonus);
    c.life_points = c.hit_points;
    c.defense = rated(level, c.defense_per_level, c.defense_bonus);
    c.strength = rated(level, c.strength_per_level, c.strength_bonus);
}

// Hit Points 17 with bonus 0, changed to 30, leave base 17 and bonus 13; a later set_level to 2
// then gives 34 + 13 = 47. Life Points stay as they are.
void set_hit_points(records::Character& c, std::int32_t hit_points) {
    const std::int32_t base = wrap32(std::int64_t{c.hit_points} - c.hit_points_bonus);
    c.hit_points_bonus = wrap32(std::int64_t{hit_points} - base);
    c.hit_points = wrap32(std::int64_t{base} + c.hit_points_bonus);
}

// The old share must come out before item is overwritten. For strength 17, bonus 4, per level 13,
// going from weapon 1 to 2: the rating drops to 13, the bonus goes to 0 and then 26/3 rounds to 9,
// so the rating ends at 22.
void change_item(std::int32_t& rating, std::int32_t& bonus, std::int32_t& item,
                 std::int32_t per_level, std::int32_t new_item) {
    rating = wrap32(std::int64_t{rating} - bonus);
    bonus = with_share(bonus, -1, item, per_level);
    item = new_item;
    bonus = with_share(bonus, +1, item, per_level);
    rating = wrap32(std::int64_t{rating} + bonus);
}

void change_weapon(records::Character& c, std::int32_t weapon) {
    change_item(c.strength, c.strength_bonus, c.weapon, c.strength_per_level, weapon);
}

void change_armour(records::Character& c, std::int32_t armour) {
    change_item(c.defense, c.defense_bonus, c.armour, c.defense_per_level, armour);
}

// The ratings must agree with level 1: strength 13 + 4, defense 9 + 3, Hit Points 17 + 0. The
// bonuses 4 and 3 are the rounded shares of weapon 1 and armour 1.
records::Character new_bunch_character(const std::string& name, std::int32_t day) {
    records::Character c;
    c.first_name = records::fixed_text(name, 25);
    c.name = records::fixed_text(name, records::Character::name_width);
    c.title = std::string(15, ' ');
    c.gold = 1000;
    c.experience = 1;
    c.level = 1;
    c.weapon = 1;
    c.strength = 17;
    c.strength_bonus = 4;
    c.strength_per_level = 13;
    c.armour = 1;
    c.defense = 12;
    c.defense_bonus = 3;
    c.defense_per_level = 9;
    c.hit_points = 17;
    c.hit_points_bonus = 0;
    c.hit_points_per_level = 17;
    c.life_points = 17;
    c.spell_units = 3;
    c.spare_number_1 = 1;
    c.black_onyx = 1;
    c.blue_diamonds = 2;
    c.spare_text = std::string(20, ' ');
    c.day_stamp = day;
    return c;
}

std::int32_t day_of_month(std::string_view date) {
    // The day is read from indexes 3 and 4; text too short for them, or without digits there,
    // falls back to 1.
    if (date.size() < 5) return 1;
    const int tens = date[3] - '0', ones = date[4] - '0';
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return 1;
    return tens * 10 + ones;
}

std::string status_text(std::int32_t status) {
    if (status == 0) return " OffLine ";
    // 88 has to be tested before the general positive case, or it would show as OnLine.
    if (status == 88) return " Inn ";
    if (status > 0) return " OnLine ";
    return "";
}

bool shows_on_line(std::int32_t status) {
    return status > 0 && status != 88;
}

// The picker also uses this as its number of choices, counting from 1, so 0 cannot be picked
// there.
int last_index(NameTable table) {
    switch (table) {
        case NameTable::weapon:
        case NameTable::armour:
        case NameTable::magic_item:
            return 9;
        case NameTable::attack_spell:
            return 6;
        case NameTable::defense_spell:
            return 3;
    }
    return 0;
}

std::string table_name(NameTable table, int n) {
    switch (table) {
        case NameTable::weapon:
            return kit::weapon_name(n);
        case NameTable::armour:
            return kit::armour_name(n);
        case NameTable::attack_spell:
            return kit::attack_spell_name(n);
        case NameTable::defense_spell:
            return kit::defense_spell_name(n);
        case NameTable::magic_item:
            return kit::magic_item_name(n);
    }
    return "";
}

std::string shown_name(NameTable table, std::int32_t n) {
    if (n < 0 || n > last_index(table)) return "Unknown (" + std::to_string(n) + ")";
    return table_name(table, n);
}

// Both parts are views into the caller's text, which must outlive them. "BOB||" splits into "BOB"
// and "||"; a name made only of marks has an empty head.
SplitName split_line_end(std::string_view name) {
    const std::size_t keep = name.find_last_not_of('|');
    const std::size_t head = keep == std::string_view::npos ? 0 : keep + 1;
    return {name.substr(0, head), name.substr(head)};
}

}  // namespace caretaker
