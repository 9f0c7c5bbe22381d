// The printed number of the game's screens and files: a blank (or "-" for a negative value),
// the digits and one blank. 25 prints as " 25 ".
#pragma once

#include <string>

namespace kit {

std::string printed_number(long long value);
// The digits grouped by commas in threes from the right, after "-" for a negative value:
// -1234567 is "-1,234,567".
std::string grouped_number(long long value);

}  // namespace kit
