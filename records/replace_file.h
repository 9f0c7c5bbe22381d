// The whole-contents replacement of a small file (sysop.dat): the new bytes go into the
// scratch file, which always starts empty; it is flushed to disk, given the original's
// permissions and owner, and renamed over the original in one step; then the directory is
// flushed. Cut short at any moment, the directory holds the old file or the new one. On a
// failure the scratch file is removed, the original is left as it was, and the FileError is
// thrown on.
#pragma once

#include <string>
#include <string_view>

namespace records {

// Replaces the contents of `name` with `contents` through the scratch file `scratch_name`
// (both in the current directory, matched without regard to case). A missing original is
// created, in lower case, with the permissions a new file gets.
void replace_file(const std::string& name, const std::string& scratch_name,
                  std::string_view contents);

}  // namespace records
