/*
 * Takes the lock without waiting and keeps its whole state in fd_: a failure leaves it at -1, and
 * closing the descriptor drops the lock.
 */
#include "util/lock_holder.h"

#include <unistd.h>

namespace testutil {

LockHolder::LockHolder(const std::filesystem::path& path, short type) {
    fd_ = open(path.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd_ < 0) return;
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd_, F_OFD_SETLK, &whole) != 0) release();
}

LockHolder::~LockHolder() {
    release();
}

void LockHolder::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace testutil
