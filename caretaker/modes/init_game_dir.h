// caretaker --init-game-dir: a new game directory in one step. The installation files (screen
// files, dungeon maps) are copied from the installation's share folder, found beside the
// running program (BIN/../share/orvane), into the current directory; a file already there, in
// any spelling of its name, is kept as it is (the sysop may have redrawn it).
#pragma once

#include <functional>
#include <string>

namespace caretaker {

// The share folder of the installation that holds the running program.
std::string installation_folder();

// Copies every regular file of `from` that the current directory lacks, under its lower-case
// name, and reports one line per file as it goes ("copied NAME" or "kept NAME: already here").
// A file is written under a scratch name, flushed and then linked into place, so a cut-short
// run never leaves a partial installation file under its real name. Throws files::FileError.
void init_game_dir(const std::string& from, const std::function<void(const std::string&)>& report);

}  // namespace caretaker
