// Whether two file statuses are of one file.
#pragma once

#include <sys/stat.h>

namespace files {

// The same device and inode: the same file, under whatever names.
inline bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace files
