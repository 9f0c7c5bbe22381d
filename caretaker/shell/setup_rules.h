// The rules of the sysop variables and the module lists, with no screen and no file in them:
// printed numbers, the moves-per-day entry and file, and the list's slot rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace caretaker {

// The printed number (kit::printed_number) of a single-precision value: the shortest decimal
// that reads back as the same value, with a point and fraction only when it has one. 12.5 is
// " 12.5 ".
std::string printed_moves(float value);

// The moves per day taken from typed text: the number strtod reads at its start (leading
// blanks, a sign, a fraction, an exponent; nothing read counts as 0), when it is 10 to 99.
std::optional<float> moves_entry(const std::string& text);

// The first number of sysop.dat's text: leading blanks and line ends are skipped and the
// number ends at a blank, a comma or a line end. Nothing when the text holds no field at all
// (an empty file); a field that is not a number counts as 0.
std::optional<float> first_number(std::string_view text);
// Adds the next `bytes` of sysop.dat to `field`, its first field as gathered so far (blanks
// and line ends before the field are skipped, the byte that ends it is kept), for
// first_number. True once the field is complete, so reading more cannot change it. Each byte
// is looked at once, however long the file.
bool gather_first_field(std::string& field, std::string_view bytes);
// sysop.dat holding `moves`: the printed number and a carriage return and line feed.
std::string sysop_file_text(float moves);

// The list asks which slot to fill once it holds this many entries.
constexpr long entries_before_asking = 8;
// The slot a replace-question key names: "1" to "9"; any other key names none.
std::optional<long> slot_from_key(char key);

}  // namespace caretaker
