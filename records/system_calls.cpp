#include "records/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace records {
namespace {

int open_file(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

}  // namespace

const SystemCalls real_system_calls = {
    open_file, ::read,  ::pread,  ::write,  ::pwrite, ::fsync,
    ::close,   ::fstat, ::fchmod, ::fchown, ::rename, ::unlink,
};

SystemCalls system_calls = real_system_calls;

}  // namespace records
