// caretaker --check: a read-only look over the game directory (the current directory) for
// damaged files, for a sysop who restored or copied it. It opens nothing for writing, creates
// nothing, takes no locks, and may run while the door game runs.
#pragma once

#include <functional>
#include <string>

namespace caretaker {

// Reports one line per problem ("FILE: record N: what is wrong" or "FILE: what is wrong")
// and returns how many it found. A file that cannot be read is a problem, with its error as
// the line.
long check_game_dir(const std::function<void(const std::string&)>& report);

}  // namespace caretaker
