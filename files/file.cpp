#include "files/file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>

#include <optional>
#include <utility>

#include "files/file_links.h"
#include "files/lock_wait.h"
#include "files/testing/seams.h"

namespace files {

namespace {

int open_retrying(int dir, const std::string& name, int flags, mode_t mode) {
    int fd;
    do {
        fd = system_calls.open(dir, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens what is already at `name` in `dir`; -1 with errno when that fails; errors of its own
// are thrown under `shown`. Only a regular file is taken (a directory with O_DIRECTORY): a
// FIFO or a device there (or at the end of a link) would make a read wait forever or never
// end, and a rewrite would put a regular file in its place. O_NONBLOCK keeps the open itself
// from waiting on a FIFO and is cleared once the file is known to be regular.
int open_existing(int dir, const std::string& name, const std::string& shown, int flags,
                  mode_t mode) {
    flags &= ~O_CREAT;
    const bool directory = (flags & O_DIRECTORY) != 0;
    int fd = -1;
    struct stat st;
    // The links on the way are judged before the open; the file opened must be the one the
    // judged way reached, else the way changed in between and is judged again.
    for (int round = 0;; ++round) {
        const std::optional<struct stat> reached = check_links(dir, name, shown);
        fd = open_retrying(dir, name, directory ? flags : flags | O_NONBLOCK | O_NOCTTY, mode);
        if (fd < 0) return fd;
        if (system_calls.fstat(fd, &st) != 0) {
            const int error = errno;
            system_calls.close(fd);
            throw FileError(shown, error);
        }
        if (!reached || (reached->st_dev == st.st_dev && reached->st_ino == st.st_ino)) break;
        system_calls.close(fd);
        if (round == 2) throw FileError(shown, "changed while it was opened");
    }
    if (directory) return fd;
    if (!S_ISREG(st.st_mode)) {
        system_calls.close(fd);
        throw FileError(shown, "is not a regular file");
    }
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        system_calls.close(fd);
        throw FileError(shown, error);
    }
    return fd;
}

}  // namespace

File File::open(const std::string& name, int flags, mode_t mode) {
    return open_at(AT_FDCWD, name, name, flags, mode);
}

std::optional<File> File::open_if_there(const std::string& name, int flags) {
    try {
        return open(name, flags & ~O_CREAT);
    } catch (const FileError& e) {
        struct stat link;
        if (e.error() != ENOENT) throw;
        if (lstat(name.c_str(), &link) == 0) throw FileError(name, "is a link to a missing file");
        return std::nullopt;
    }
}

File File::open_in(const File& dir, const std::string& name, int flags, mode_t mode) {
    return open_at(dir.fd(), name, dir.name() + "/" + name, flags, mode);
}

File File::adopt(int fd, std::string name, int flags) {
    return File(fd, std::move(name), flags);
}

File File::open_at(int dir, const std::string& name, const std::string& shown, int flags,
                   mode_t mode) {
    if (flags & (O_EXCL | O_TRUNC)) flags |= O_NOFOLLOW;
    if (flags & O_EXCL) {
        int fd = open_retrying(dir, name, flags, mode);
        if (fd < 0) throw FileError(shown, errno);
        return File(fd, shown, flags);
    }
    if (!(flags & O_CREAT)) {
        int fd = open_existing(dir, name, shown, flags, mode);
        if (fd < 0) throw FileError(shown, errno);
        return File(fd, shown, flags);
    }
    // Open what is there; only when nothing is, create the file at the name itself. A second
    // round covers a file made by someone else in between.
    for (int round = 0; round < 2; ++round) {
        int fd = open_existing(dir, name, shown, flags, mode);
        if (fd >= 0) return File(fd, shown, flags);
        if (errno != ENOENT) throw FileError(shown, errno);
        fd = open_retrying(dir, name, flags | O_EXCL | O_NOFOLLOW, mode);
        if (fd >= 0) return File(fd, shown, flags);
        if (errno != EEXIST) throw FileError(shown, errno);
    }
    // The name is taken, yet opening it finds nothing: a link to a missing file.
    throw FileError(shown, "is a link to a missing file");
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      writable_(other.writable_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) system_calls.close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        writable_ = other.writable_;
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) system_calls.close(fd_);
}

void File::fail() const {
    throw FileError(name_, errno);
}

struct stat File::status() const {
    struct stat st;
    if (system_calls.fstat(fd_, &st) != 0) fail();
    return st;
}

std::int64_t File::size() const {
    return status().st_size;
}

namespace {

// Repeats a transfer until n bytes moved, retrying interrupted calls. `call(done)` moves bytes
// from `done` on and returns how many, or -1 with errno. A read that gets 0 has reached the
// end of the file; a write that puts 0 has no room left. Returns the bytes moved; -1 on error.
template <typename Call>
ssize_t transfer(std::size_t n, bool writing, Call call) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t moved = call(done);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) return -1;
        if (moved == 0 && writing) {
            errno = ENOSPC;
            return -1;
        }
        if (moved == 0) break;
        done += static_cast<std::size_t>(moved);
    }
    return static_cast<ssize_t>(done);
}

off_t at(std::int64_t offset, std::size_t done) {
    return static_cast<off_t>(offset + static_cast<std::int64_t>(done));
}

}  // namespace

std::size_t File::read(char* data, std::size_t n) {
    ssize_t got = transfer(
        n, false, [&](std::size_t done) { return system_calls.read(fd_, data + done, n - done); });
    if (got < 0) fail();
    return static_cast<std::size_t>(got);
}

std::size_t File::read_at(std::int64_t offset, char* data, std::size_t n) {
    ssize_t got = transfer(n, false, [&](std::size_t done) {
        return system_calls.pread(fd_, data + done, n - done, at(offset, done));
    });
    if (got < 0) fail();
    return static_cast<std::size_t>(got);
}

void File::write(std::string_view data) {
    if (transfer(data.size(), true, [&](std::size_t done) {
            return system_calls.write(fd_, data.data() + done, data.size() - done);
        }) < 0)
        fail();
}

void File::write_at(std::int64_t offset, std::string_view data) {
    if (transfer(data.size(), true, [&](std::size_t done) {
            return system_calls.pwrite(fd_, data.data() + done, data.size() - done,
                                       at(offset, done));
        }) < 0)
        fail();
}

void File::sync() {
    int rc;
    do {
        rc = system_calls.fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail();
}

void File::sync_data() {
    int rc;
    do {
        rc = system_calls.fdatasync(fd_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail();
}

void File::lock() {
    if (!take_lock(fd_, writable_ ? F_WRLCK : F_RDLCK, name_)) fail();
}

void File::unlock() noexcept {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    (void)system_calls.lock(fd_, F_OFD_SETLK, &whole);
}

bool File::is_at(const std::string& path) const {
    struct stat named;
    if (::stat(path.c_str(), &named) != 0) {
        if (errno == ENOENT) return false;
        throw FileError(path, errno);
    }
    const struct stat open = status();
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void File::close() {
    if (fd_ < 0) return;
    // The descriptor is released even when close reports an error, so it is never retried.
    int rc = system_calls.close(std::exchange(fd_, -1));
    if (rc != 0 && errno != EINTR) fail();
}

}  // namespace files
