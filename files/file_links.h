// A name resolved on descriptors, one part at a time, under the rule for following symbolic
// links: a link is followed only when every link on the way to the file is owned by root, by
// the user running the program, or by the owner of the file reached. So a link the board's
// user planted to a file of root's (or of any other user's) leads nowhere when root runs a
// program, while links of the board's user to the board's own files (mail shared by several
// nodes) work as ever.
//
// The result holds the directory that holds the file reached, open, and the file's name in
// it; the file is then opened there with O_NOFOLLOW and taken only when it is the file the
// resolution found, so no link or directory swapped in between can send the open elsewhere.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "files/file.h"

namespace files {

struct Resolved {
    int start = AT_FDCWD;  // the directory the name was taken in
    File held;             // the directory reached, when it is not `start` (O_PATH)
    std::string base;      // the name of the file reached in that directory; never a link
    std::string dir_path;  // that directory as a path, for messages ("." for `start`)
    bool found = false;    // something is there: `status` is its status
    struct stat status {};
    bool linked_end = false;  // the name's last part is a link; `base` is the link's end
    int dir() const { return held.is_open() ? held.fd() : start; }
};

// Resolves `name` in the directory `start` (AT_FDCWD for the current one). A missing file at
// the end is no error (found is false; `base` is where it would be made). Throws
// FileError(shown, "refused: a link owned by another user") when a link breaks the rule
// (judged, when the file is missing, against the owner of the directory it would be made in;
// not judged for a link to a missing file), and FileError(shown, errno) when a part on the way
// cannot be looked at (a missing directory, ELOOP after 40 links).
Resolved resolve(int start, const std::string& name, const std::string& shown);

}  // namespace files
