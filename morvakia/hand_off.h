// The hand-off with the door game: the player's name from pltoigm.dat, the character from
// player.dat, and the character handed back as record 1 of pl2.dat.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/character.h"

namespace morvakia {

// The first item of a hand-off text: leading blanks (and empty lines) skipped, ending at a comma or
// the end of the line, double quotes taken off; trailing blanks are not part of the name.
std::string first_item(std::string_view text);
// Reads the name from pltoigm.dat and deletes the file. A missing file is a FileError.
std::string take_hand_off_name();
// The first character of player.dat whose Name, without trailing blanks, equals `name`
// exactly (case counts); none for an empty name.
std::optional<records::Character> find_player(const std::string& name);
// Writes the working record as record 1 of pl2.dat with Status 0; records 2 onward stay.
void write_back(const records::Character& working);

}  // namespace morvakia
