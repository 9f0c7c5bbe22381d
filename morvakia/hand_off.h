// The hand-off with the door game: the player's name from pltoigm.dat, the character from
// player.dat, and the character handed back as record 1 of pl2.dat.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/character.h"

namespace morvakia {

// The first item of a hand-off text: leading blanks (and empty lines) skipped, ending at a
// comma or the end of the line, double quotes taken off; trailing blanks are not part of it.
std::string first_item(std::string_view text);

// What pltoigm.dat hands over: the player's name, or why it names no one.
struct HandOff {
    std::string name;
    std::string refusal;  // empty when the name can be looked up; safe to print
};
// The hand-off from the bytes of pltoigm.dat: its first item, refused when that is empty or
// longer than a Name field holds (the message quotes at most its first 80 characters).
// Works on the bytes alone: no file, no screen.
HandOff read_hand_off(std::string_view bytes);
// Reads pltoigm.dat and deletes it, whatever it holds. A missing file, one that is not a
// regular file and one larger than 64 KiB are a files::FileError, and the file is left as it is.
HandOff take_hand_off();
// The first character of player.dat whose Name, without trailing blanks, equals `name`
// exactly (case counts); none for an empty name.
std::optional<records::Character> find_player(const std::string& name);
// Writes the working record as record 1 of pl2.dat with Status 0; records 2 onward stay. Every
// spelling of pl2.dat there is (pl2.dat and PL2.DAT) is written; none there, pl2.dat is made.
// The file is rewritten through pl2.tmp, so a reader finds the old file or the new one; where
// its owner cannot be kept (a node running as another user of its group), record 1 is written
// in place instead and flushed to disk.
void write_back(const records::Character& working);
// No character was found for this caller: pl2.dat must not hand back anyone's. It is removed
// when it holds at most one record and is the only spelling of its name; otherwise, and where
// the directory refuses the removal, record 1 of every spelling becomes blank texts and zero
// numbers, and the rest stays. Something other than a regular file there is left as it is,
// and reported.
void clear_return_file();

}  // namespace morvakia
