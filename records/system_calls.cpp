/*
 * Puts the system calls behind a table of function pointers that can be replaced at run time; open
 * and fcntl are variadic, so fixed-signature wrappers stand in for them.
 */
#include "records/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace records {
namespace {

int open_file(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int lock_file(int fd, int cmd, struct flock* lock) {
    return ::fcntl(fd, cmd, lock);
}

}  // namespace

// Entries match by position: ::fsync and ::close share a type, so swapping them would still
// compile.
const SystemCalls real_system_calls = {
    open_file, ::read,   ::pread,  ::write,  ::pwrite, ::fsync,   ::close,
    ::fstat,   ::fchmod, ::fchown, ::rename, ::unlink, lock_file,
};

SystemCalls system_calls = real_system_calls;

}  // namespace records
