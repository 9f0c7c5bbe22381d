// A name resolved on descriptors, one part at a time: a symbolic link is followed only when
// every link on the way is owned by root, by the user running the program, or by the owner of
// the file reached (the README's "Links" tells why). The result holds the directory reached,
// open, and the file's name in it, so the file is opened there and checked to be the one found.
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
