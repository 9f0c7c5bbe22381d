#include "records/rewrite_scratch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "files/file_names.h"
#include "files/interrupted.h"
#include "files/same_file.h"
#include "files/testing/seams.h"

namespace records {

namespace {

// Closes a descriptor that only looked or held a lock: nothing was written through it, so
// a failure to close it has nothing to report.
void close_quietly(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// Removes the scratch file `entry` of `dir` when it is a leftover: once no one holds its lock
// (waiting while someone does) and the name still names the file locked. Whatever else is
// there (a link, a FIFO, a file with more than one link or the original itself) is no one's
// scratch file and goes at once; a directory is an error.
void clear_leftover(int dir, const std::string& entry, const std::string& shown,
                    const struct stat* original) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int access = O_RDWR;
    int fd = files::system_calls.open(dir, entry.c_str(), access | flags, 0);
    if (fd < 0 && errno == EACCES) {
        // Someone else's file we may not write: a read lock still waits for its writer.
        access = O_RDONLY;
        fd = files::system_calls.open(dir, entry.c_str(), access | flags, 0);
    }
    if (fd < 0) {
        if (errno == ENOENT) return;
        if (errno != ELOOP && errno != ENXIO && errno != EISDIR)
            throw files::FileError(shown, errno);
        // A link, a FIFO without a reader, or a directory: remove it as it is.
        if (files::system_calls.unlink(dir, entry.c_str()) != 0 && errno != ENOENT)
            throw files::FileError(shown, errno);
        return;
    }
    // Closed, whatever happens, when this look is over: nothing is written through it.
    files::File file = files::File::adopt(fd, shown, access);
    const struct stat locked = file.status();
    // A FIFO or device opened without waiting is not a scratch file of ours: no lock on it.
    // Neither is a file with another name besides (a live scratch file has one), such as the
    // original linked there: waiting for its lock could wait for our own.
    const bool foreign = locked.st_nlink > 1 || (original && files::same_file(locked, *original));
    if (S_ISREG(locked.st_mode) && !foreign) file.lock();
    // The lock is ours: whoever held it has renamed the file away, removed it, or died. The
    // name is removed only while it still names the file locked (an exclusive lock keeps two
    // of us from removing it, and then another's new file, one after the other).
    struct stat named;
    if (fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        files::same_file(named, locked) && files::system_calls.unlink(dir, entry.c_str()) != 0 &&
        errno != ENOENT)
        throw files::FileError(shown, errno);
}

// Whether `entry` is `name` followed by '.' and a process number (any spelling of case);
// gives the number.
bool own_name_of(const std::string& entry, const std::string& name, pid_t& pid) {
    if (entry.size() <= name.size() + 1 || entry[name.size()] != '.') return false;
    if (files::lower_case(entry.substr(0, name.size())) != name) return false;
    const std::string digits = entry.substr(name.size() + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0;
}

// Removes `entry`, a scratch file made under the name of the process `pid`, when that process
// is gone and no one holds the file's lock; anything else there is left as it is.
void clear_stale_own_name(int dir, const std::string& entry, pid_t pid, const std::string& shown) {
    if (kill(pid, 0) == 0 || errno != ESRCH) return;
    const int fd = files::system_calls.open(
        dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return;
    struct stat locked, named;
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    // A read lock is had only when no one holds the write lock of a live scratch file.
    if (files::system_calls.fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
        files::system_calls.lock(fd, F_OFD_SETLK, &whole) == 0 &&
        fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        files::same_file(named, locked) && files::system_calls.unlink(dir, entry.c_str()) != 0 &&
        errno != ENOENT) {
        close_quietly(fd);
        throw files::FileError(shown, errno);
    }
    close_quietly(fd);
}

// The names in the directory `dir` (AT_FDCWD or an open directory).
std::vector<std::string> entries_of(int dir, const std::string& shown) {
    const int fd = files::retry_interrupted(
        [&] { return files::system_calls.open(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (fd < 0) throw files::FileError(shown, errno);
    return files::directory_entries(fd, shown);
}

// A new file with no name in `dir`, or -1 with errno; EOPNOTSUPP and the like when the file
// system has no unnamed files.
int unnamed_file(int dir) {
    return files::retry_interrupted(
        [&] { return files::system_calls.open(dir, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600); });
}

bool no_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

ScratchFile::ScratchFile(int dir, const std::string& dir_path, const std::string& name,
                         const struct stat* original,
                         const std::function<void(files::File&)>& prepare)
    : dir_(dir), name_(files::lower_case(name)) {
    const std::string prefix = dir_path == "." ? "" : dir_path + "/";
    const std::string shown = prefix + name_;
    // Made and locked with no name (or under a name of this process only), so that it is
    // locked before anyone can find it under the scratch name.
    std::string own_name;
    int fd = unnamed_file(dir_);
    if (fd < 0 && !no_unnamed_files(errno)) throw files::FileError(shown, errno);
    if (fd < 0) {
        own_name = name_ + "." + std::to_string(getpid());
        files::system_calls.unlink(dir_, own_name.c_str());  // a dead process's of the same number
        fd = files::system_calls.open(dir_, own_name.c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) throw files::FileError(prefix + own_name, errno);
    }
    file_ = files::File::adopt(fd, shown, O_RDWR);
    struct Forget {
        int dir;
        const std::string& name;
        ~Forget() {
            if (!name.empty()) files::system_calls.unlink(dir, name.c_str());
        }
    } forget{dir_, own_name};
    file_.lock();
    holder_ = fcntl(file_.fd(), F_DUPFD_CLOEXEC, 0);
    if (holder_ < 0) throw files::FileError(shown, errno);
    try {
        prepare(file_);
        const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
        for (bool first = true;; first = false) {
            for (const std::string& old : entries_of(dir_, shown)) {
                pid_t pid = 0;
                if (files::lower_case(old) == name_)
                    clear_leftover(dir_, old, prefix + old, original);
                else if (first && old != own_name && own_name_of(old, name_, pid))
                    clear_stale_own_name(dir_, old, pid, prefix + old);
            }
            int rc;
            if (own_name.empty()) {
                rc = linkat(AT_FDCWD, proc_path.c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW);
                // Without /proc, a privileged process can still link the file by its descriptor.
                if (rc != 0 && errno == ENOENT)
                    rc = linkat(fd, "", dir_, name_.c_str(), AT_EMPTY_PATH);
            } else {
                // Renamed, not linked: the file never has two names that others could see.
                rc = renameat2(dir_, own_name.c_str(), dir_, name_.c_str(), RENAME_NOREPLACE);
                if (rc == 0) {
                    own_name.clear();
                } else if (errno == EINVAL || errno == ENOSYS) {
                    // A file system that cannot rename without replacing: linked, then its own
                    // name goes (below), as before.
                    rc = linkat(dir_, own_name.c_str(), dir_, name_.c_str(), 0);
                }
            }
            if (rc == 0) break;
            // Another run made its scratch file between our look and our link: wait for it.
            if (errno != EEXIST) throw files::FileError(shown, errno);
        }
    } catch (...) {
        close_quietly(std::exchange(holder_, -1));
        throw;
    }
    named_ = true;
}

ScratchFile::~ScratchFile() {
    const int saved = errno;
    if (named_) files::system_calls.unlink(dir_, name_.c_str());
    file_ = files::File();
    if (holder_ >= 0) close_quietly(holder_);
    errno = saved;
}

void ScratchFile::close() {
    file_.close();
}

void ScratchFile::rename_over(const std::string& target, const std::string& shown_target) {
    if (files::system_calls.rename(dir_, name_.c_str(), target.c_str()) != 0)
        throw files::FileError(shown_target, errno);
    named_ = false;
    file_ = files::File();
    close_quietly(std::exchange(holder_, -1));
}

}  // namespace records
