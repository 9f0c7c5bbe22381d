// The before-state of a change of whole files (the reset, a list deleted, the filter pass, a
// pack), kept in changes.d/ beside the journal so that an undo can put it back: one folder
// per change, named by its kind and the local time (reset-20270104-153000), holding each file
// under its name. A file replaced by a rename keeps its old contents under its old inode, so
// it is kept as a second hard link (no copy) where the file system allows one; a file about
// to be changed in place is copied.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file.h"

namespace records {

inline constexpr const char* kept_folder = "changes.d";

struct Kept {
    std::string folder;              // "changes.d/reset-20270104-153000"
    std::vector<std::string> names;  // the files kept, as spelt in the game directory
};

// Keeps every spelling of each of `names` that exists in a new folder of changes.d (made
// when missing): hard-linked, or copied where no link can be made or `copy` asks for it.
// Throws files::FileError, having removed what it made, when a file cannot be kept.
Kept keep_files(const std::string& kind, const std::vector<std::string>& names, bool copy);
// Keeps the open file `file`, which is `base` in the open directory `dir` (a file being
// rewritten, under its lock), as `name` in a new folder, the same way.
Kept keep_open_file(const std::string& kind, int dir, const std::string& base,
                    const std::string& name, files::File& file);
// Removes a kept folder and what it holds (nothing came of the change), and changes.d when
// that leaves it empty. Never throws.
void forget_kept(const Kept& kept);
// The names held by the kept folder `folder`; throws files::FileError.
std::vector<std::string> kept_names(const std::string& folder);

// "SIZE:FNV1A64" of the file's bytes, read from the start.
std::string fingerprint(files::File& file);
// The same of `bytes`.
std::string fingerprint(std::string_view bytes);
// The same of what `name` names in the game directory; empty when nothing is there.
std::string fingerprint_of(const std::string& name);

// Puts the file `name` of kept folder `folder` back into the game directory under its name,
// which must be free in every spelling (false, nothing done, when it is not): moved back, or
// copied where it cannot be moved. Throws files::FileError.
bool put_back(const std::string& folder, const std::string& name);

// Takes a file put back a moment ago into the kept folder again (an undo of several files
// that could not put back them all). False when it cannot be moved there. Never throws.
bool take_back_into(const std::string& folder, const std::string& name);

}  // namespace records
