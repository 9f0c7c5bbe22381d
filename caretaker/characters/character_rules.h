// The rules of the character editors that need no screen and no file: the field window, number
// entries and their rounding, the rating arithmetic of the level, Hit Points, weapon and armour
// changes, a new Sysop's Bunch character, and the texts fields show as. Rows and record numbers
// count from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/character.h"

namespace caretaker {

// The edit screen's window: `first` is the field on the first of the nine rows, `row` the
// highlighted row.
struct FieldWindow {
    int first = 1;
    int row = 1;
};

constexpr int window_rows = 9;

// `last_first` is the highest first field: the field count less 8.
void keep_fields_in_range(FieldWindow& window, int last_first);
void fields_up(FieldWindow& window);
void fields_down(FieldWindow& window, int last_first);

// The decimal number at the start of a typed entry: blanks skipped, an optional sign, digits
// and an optional fraction (no exponent); anything after it is ignored. An entry that does
// not start with a number is 0.
double leading_decimal(std::string_view entry);
// Rounds to the nearest whole number, halves to the even neighbour.
double round_half_even(double x);
constexpr std::int32_t entry_minimum = 1;
constexpr std::int32_t entry_maximum = 9'999'999;
// A non-empty number entry: the stored value, taken to single precision and rounded, or
// nothing when the number lies outside 1 to 9,999,999 (the entry is asked for again).
std::optional<std::int32_t> entry_value(std::string_view entry);

// 32-bit two's complement arithmetic, as the record's numbers wrap.
std::int32_t wrap32(std::int64_t value);

// Level L chosen: Level, Hit Points, Life Pts, defense and strength ratings follow from it.
void set_level(records::Character& c, std::int32_t level);
// Hit Points entry: the bonus takes the difference, so the level relation keeps holding.
void set_hit_points(records::Character& c, std::int32_t hit_points);
// A weapon or armour change: the old item's share of the rating (item x per level / 3,
// rounded) leaves the bonus and the new item's share joins it.
void change_item(std::int32_t& rating, std::int32_t& bonus, std::int32_t& item,
                 std::int32_t per_level, std::int32_t new_item);
void change_weapon(records::Character& c, std::int32_t weapon);
void change_armour(records::Character& c, std::int32_t armour);

// A new Sysop's Bunch character: `name` (already upper case) in both name fields, the
// starting values of the game, and `day` (1 to 31) as its day stamp.
records::Character new_bunch_character(const std::string& name, std::int32_t day);
// The day of the month of a "mm-dd-yyyy" date.
std::int32_t day_of_month(std::string_view date);

// The Status as the edit screen shows it: " OffLine ", " Inn ", " OnLine " or nothing.
std::string status_text(std::int32_t status);
// The on-line mark of the player list.
bool shows_on_line(std::int32_t status);

// Which name table an index field looks up.
enum class NameTable { weapon, armour, attack_spell, defense_spell, magic_item };
// The highest number of the table (0 is the lowest of each).
int last_index(NameTable table);
std::string table_name(NameTable table, int n);
// The name shown for an index field. A number outside its table (a record written by
// another program) shows as "Unknown (n)".
std::string shown_name(NameTable table, std::int32_t n);

// A name split before the run of "|" it ends in (the rest when it ends in none). The editors
// print the head through the colour code and the run as plain characters, so that a name
// never ends the line in the middle of a list or field row.
struct SplitName {
    std::string_view head, line_marks;
};
SplitName split_line_end(std::string_view name);

}  // namespace caretaker
