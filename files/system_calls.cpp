/*
 * Builds the table of system calls, with wrappers where a call's own signature does not fit.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "files/testing/seams.h"

namespace files {
namespace {

// openat and fcntl are variadic, so neither fits the table's pointer types directly.
int open_file(int dir, const char* path, int flags, mode_t mode) {
    return ::openat(dir, path, flags, mode);
}

// In the current directory the plain calls, so a trace reads as before.
int rename_file(int dir, const char* from, const char* to) {
    return dir == AT_FDCWD ? ::rename(from, to) : ::renameat(dir, from, dir, to);
}

int unlink_file(int dir, const char* path) {
    return dir == AT_FDCWD ? ::unlink(path) : ::unlinkat(dir, path, 0);
}

int lock_file(int fd, int cmd, struct flock* lock) {
    return ::fcntl(fd, cmd, lock);
}

}  // namespace

// Entries go by position and must follow the order in SystemCalls: fsync, close and fdatasync
// share a type, so a swap would compile.
const SystemCalls real_system_calls = {
    open_file, ::read,   ::pread,  ::write,     ::pwrite,    ::fsync,   ::close,
    ::fstat,   ::fchmod, ::fchown, rename_file, unlink_file, lock_file, ::fdatasync,
};

SystemCalls system_calls = real_system_calls;

}  // namespace files
