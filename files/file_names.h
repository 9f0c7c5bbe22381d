// File names of the game directory (the current directory) are matched without regard to
// case: an existing PLAYER.DAT is the file that player.dat names. A name with no existing
// match, and so a file still to be created, is lower case.
#pragma once

#include <string>
#include <vector>

namespace files {

std::string lower_case(std::string text);
// The name of the existing file in the current directory that `name` names, or `name` in
// lower case when there is none. An exact match wins over other spellings. Names holding a
// '/' are returned unchanged.
std::string resolve_name(const std::string& name);
// The names in directory `dir`, sorted ("." and ".." left out).
std::vector<std::string> directory_entries(const std::string& dir = ".");
// The same for the directory open as `fd` (opened to read), which it takes over and closes;
// failures are told under `shown`.
std::vector<std::string> directory_entries(int fd, const std::string& shown);
// Every entry of directory `dir` whose name equals `name` without regard to case.
std::vector<std::string> all_spellings(const std::string& name, const std::string& dir = ".");

}  // namespace files
