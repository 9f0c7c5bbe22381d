#include "files/file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "files/debug_log.h"
#include "files/file_links.h"
#include "files/interrupted.h"
#include "files/lock_wait.h"
#include "files/same_file.h"
#include "files/testing/seams.h"

namespace files {

namespace {

int open_retrying(int dir, const std::string& name, int flags, mode_t mode) {
    return retry_interrupted(
        [&] { return system_calls.open(dir, name.c_str(), flags | O_CLOEXEC, mode); });
}

[[noreturn]] void fail_closing(int fd, const FileError& error) {
    system_calls.close(fd);
    throw error;
}

// Run as root, a regular file with more than one link is taken only when the game
// directory's owner owns it: another user's file linked into the directory would else be
// written with root's rights.
void check_hard_links(int fd, const struct stat& st, const std::string& shown) {
    if (!S_ISREG(st.st_mode) || st.st_nlink <= 1 || geteuid() != 0) return;
    struct stat game;
    if (fstatat(AT_FDCWD, "", &game, AT_EMPTY_PATH) != 0) fail_closing(fd, FileError(shown, errno));
    if (st.st_uid != game.st_uid)
        fail_closing(fd, FileError(shown, "refused: a hard link to a file of another user"));
}

// Opens the file `r` found. -1 with errno ENOENT or ELOOP when the entry changed since (the
// caller resolves again); any other failure throws. Only a regular file (a directory with
// O_DIRECTORY) is opened. O_NONBLOCK keeps the open itself from waiting on a FIFO swapped in
// meanwhile, and is cleared once the file is known to be the one resolved.
int open_resolved(const Resolved& r, const std::string& shown, int flags, mode_t mode) {
    const bool directory = flags & O_DIRECTORY;
    if (directory && !S_ISDIR(r.status.st_mode)) throw FileError(shown, ENOTDIR);
    // A directory cannot be opened for writing, as open(2) says.
    if (!directory && S_ISDIR(r.status.st_mode) && (flags & O_ACCMODE) != O_RDONLY)
        throw FileError(shown, EISDIR);
    if (!directory && !S_ISREG(r.status.st_mode)) throw NotRegularFile(shown);
    const int fd = open_retrying(r.dir(), r.base, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP) return -1;
        throw FileError(shown, errno);
    }
    struct stat st;
    if (system_calls.fstat(fd, &st) != 0) fail_closing(fd, FileError(shown, errno));
    if (!same_file(st, r.status)) {
        system_calls.close(fd);
        errno = ENOENT;
        return -1;
    }
    check_hard_links(fd, st, shown);
    if (fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail_closing(fd, FileError(shown, errno));
    return fd;
}

}  // namespace

void give_to_directory_owner(int fd, int dir, const std::string& shown) {
    if (geteuid() != 0) return;
    struct stat home, made;
    if (fstatat(dir, "", &home, AT_EMPTY_PATH) != 0 || system_calls.fstat(fd, &made) != 0)
        throw FileError(shown, errno);
    if ((made.st_uid != home.st_uid || made.st_gid != home.st_gid) &&
        system_calls.fchown(fd, home.st_uid, home.st_gid) != 0)
        throw FileError(shown, errno);
    if ((home.st_mode & S_IWGRP) && !(made.st_mode & S_IWGRP) &&
        system_calls.fchmod(fd, (made.st_mode & 07777) | S_IWGRP) != 0)
        throw FileError(shown, errno);
}

File File::open(const std::string& name, int flags, mode_t mode, Resolved* where) {
    return open_at(AT_FDCWD, name, name, flags, mode, where);
}

std::optional<File> File::open_if_there(const std::string& name, int flags, Resolved* where) {
    try {
        return open(name, flags & ~O_CREAT, 0666, where);
    } catch (const FileError& e) {
        if (e.error() != ENOENT) throw;
        if (resolve(AT_FDCWD, name, name).linked_end)
            throw FileError(name, "is a link to a missing file");
        return std::nullopt;
    }
}

File File::open_in(const File& dir, const std::string& name, int flags, mode_t mode) {
    return open_at(dir.fd(), name, dir.name() + "/" + name, flags, mode, nullptr);
}

File File::adopt(int fd, std::string name, int flags) {
    return File(fd, std::move(name), flags);
}

File File::open_at(int dir, const std::string& name, const std::string& shown, int flags,
                   mode_t mode, Resolved* where) {
    // The name is resolved, and the file found opened in the directory found; a file
    // changed in between is resolved again, a few times.
    for (int round = 0; round < 3; ++round) {
        Resolved r = resolve(dir, name, shown);
        int fd = -1;
        if (r.found) {
            if (flags & O_EXCL) throw FileError(shown, EEXIST);
            fd = open_resolved(r, shown, flags & ~O_CREAT, mode);
            if (fd < 0) continue;
        } else {
            if (r.linked_end) {
                if (flags & O_EXCL) throw FileError(shown, EEXIST);
                if (flags & O_CREAT) throw FileError(shown, "is a link to a missing file");
                throw FileError(shown, ENOENT);
            }
            if (!(flags & O_CREAT)) throw FileError(shown, ENOENT);
            // Made at the name itself; a file made by someone else in between is opened
            // in the next round.
            fd = open_retrying(r.dir(), r.base, flags | O_EXCL | O_NOFOLLOW, mode);
            if (fd < 0 && errno == EEXIST && !(flags & O_EXCL)) continue;
            if (fd < 0) throw FileError(shown, errno);
            try {
                give_to_directory_owner(fd, r.dir(), shown);
            } catch (const FileError& e) {
                (void)system_calls.unlink(r.dir(), r.base.c_str());
                fail_closing(fd, e);
            }
        }
        File file(fd, shown, flags);
        debug_log::event("open", shown);
        if (where) *where = std::move(r);
        return file;
    }
    throw FileError(shown, "changed while it was opened");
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
        const ssize_t moved = retry_interrupted([&] { return call(done); });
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
    if (retry_interrupted([&] { return system_calls.fsync(fd_); }) != 0) fail();
}

void File::sync_data() {
    if (retry_interrupted([&] { return system_calls.fdatasync(fd_); }) != 0) fail();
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
    const Resolved named = resolve(AT_FDCWD, path, path);
    return named.found && same_file(named.status, status());
}

void File::close() {
    if (fd_ < 0) return;
    // The descriptor is released even when close reports an error, so it is never retried.
    int rc = system_calls.close(std::exchange(fd_, -1));
    if (rc != 0 && errno != EINTR) fail();
}

}  // namespace files
