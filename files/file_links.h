// The rule for following symbolic links: a link is followed only when every link on the way
// to the file is owned by root, by the user running the program, or by the owner of the file
// reached. So a link the board's user planted to a file of root's (or of any other user's)
// leads nowhere when root runs a program, while links of the board's user to the board's own
// files (mail shared by several nodes) work as ever.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace files {

// Walks `name` (relative to the directory `dir`, AT_FDCWD for the current one) component by
// component and judges the links met on the way. Returns the status of the file reached when
// the way held a link, or nothing when it held none or reaches no file (the open that follows
// then reports what it finds); throws FileError(shown, "refused: a link owned by another
// user") when a link breaks the rule.
std::optional<struct stat> check_links(int dir, const std::string& name, const std::string& shown);

}  // namespace files
