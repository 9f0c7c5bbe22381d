// Deleting a file of the game directory, where names are matched without regard to case.
#pragma once

#include <string>

namespace records {

// Deletes every file of the current directory that `name` names, in any spelling of case.
// None at all is no error; any other failure throws files::FileError.
void remove_every_spelling(const std::string& name);
// Throws files::FileError ("Permission denied", ...) when a file that `name` names, in any
// spelling, is there but may not be written by the effective user and groups: its owner made
// it read-only, so a delete (which the directory alone would allow) must not take it either.
// Called for every file of a delete before any goes.
void check_writable(const std::string& name);
// Deletes the directory entry `entry` of the current directory, spelt exactly so. Gone
// already is no error; any other failure throws files::FileError.
void remove_entry(const std::string& entry);

}  // namespace records
