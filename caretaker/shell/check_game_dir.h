// caretaker --check: a read-only look over the game directory (the current directory) for
// damaged files, for a sysop who restored or copied it. It opens nothing for writing, creates
// nothing, takes no locks, and may run while the door game runs.
#pragma once

#include <cstdio>

namespace caretaker {

// Writes one line per problem to `out` ("FILE: record N: what is wrong" or "FILE: what is
// wrong") and returns how many it found. A file that cannot be read is a problem, with its
// error as the line.
long check_game_dir(std::FILE* out);

// The command: the lines on stdout; status 0 when the directory is sound, 1 when a problem
// was found or stdout could not be written.
int run_check();

}  // namespace caretaker
