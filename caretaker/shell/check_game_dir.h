// caretaker --check: a read-only look over the game directory (the current directory) for
// damaged files, for a sysop who restored or copied it. It opens nothing for writing, creates
// nothing, takes no locks (it only asks whether a scratch file is held), and may run while the
// door game runs.
#pragma once

#include <functional>
#include <string>

namespace caretaker {

// Reports one line per problem ("FILE: record N: what is wrong" or "FILE: what is wrong"), at
// most 20 about one file and then "FILE: N more problems", and when there were any a last
// line "N problems in M files". Returns the exit status: 0 sound, 1 problems found, 3 when a
// file that is there could not be opened or read (so the check is not complete).
int check_game_dir(const std::function<void(const std::string&)>& report);

}  // namespace caretaker
