// The seam of the file layer, for tests only: of the programs' code, only files/ and records/
// include this.
// Every system call of files/ and records/ goes through `system_calls`; a test may replace
// single entries to inject failures or short transfers, and must put the old table back (copy
// it before, assign it after).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace files {

// A relative path is taken in the directory `dir`: AT_FDCWD for the current one, or an open
// directory (the real home of a linked record file), whatever its path names meanwhile.
struct SystemCalls {
    int (*open)(int dir, const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* data, size_t n);
    ssize_t (*pread)(int fd, void* data, size_t n, off_t offset);
    ssize_t (*write)(int fd, const void* data, size_t n);
    ssize_t (*pwrite)(int fd, const void* data, size_t n, off_t offset);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* st);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*rename)(int dir, const char* from, const char* to);  // both names in `dir`
    int (*unlink)(int dir, const char* path);
    // fcntl(fd, cmd, lock) for the lock commands (F_OFD_SETLKW, ...).
    int (*lock)(int fd, int cmd, struct flock* lock);
    int (*fdatasync)(int fd);
};

extern SystemCalls system_calls;
// The table of the real calls, for a test that wants to forward to them.
extern const SystemCalls real_system_calls;

}  // namespace files
