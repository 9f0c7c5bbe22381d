// A system call cut short by a signal, made again.
#pragma once

#include <errno.h>

namespace files {

// Calls `call()` again while it fails with EINTR; returns what the last call returned.
template <typename Call>
auto retry_interrupted(Call call) {
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc == -1 && errno == EINTR);
    return rc;
}

}  // namespace files
