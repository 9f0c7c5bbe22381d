// Deleting a file of the game directory, where names are matched without regard to case.
#pragma once

#include <string>

namespace records {

// Deletes every file of the current directory that `name` names, in any spelling of case.
// None at all is no error; any other failure throws files::FileError.
void remove_every_spelling(const std::string& name);
// Deletes the directory entry `entry` of the current directory, spelt exactly so. Gone
// already is no error; any other failure throws files::FileError.
void remove_entry(const std::string& entry);

}  // namespace records
