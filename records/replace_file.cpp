#include "records/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "records/file.h"
#include "records/file_names.h"
#include "records/system_calls.h"

namespace records {
namespace {

// The status of the existing file `name`, or nothing when there is none.
std::optional<struct stat> existing_status(const std::string& name) {
    try {
        File original = File::open(name, O_RDONLY);
        struct stat st = original.status();
        original.close();
        return st;
    } catch (const FileError& e) {
        if (e.error() == ENOENT) return std::nullopt;
        throw;
    }
}

// The permissions open(2) gives a new file of mode 0666 under the current umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Flushes the directory entry of the rename; a failure is reported under the file's name.
void flush_directory(const std::string& name) {
    try {
        File dir = File::open(".", O_RDONLY | O_DIRECTORY);
        int rc;
        do {
            rc = system_calls.fsync(dir.fd());
        } while (rc != 0 && errno == EINTR);
        // Some file systems cannot flush a directory; the rename itself has then been done.
        if (rc != 0 && errno != EINVAL) throw FileError(name, errno);
        dir.close();
    } catch (const FileError& e) {
        throw FileError(name, e.error());
    }
}

}  // namespace

void replace_file(const std::string& name, const std::string& scratch_name,
                  std::string_view contents) {
    const std::string target = resolve_name(name);
    const std::optional<struct stat> original = existing_status(target);
    const std::string scratch = resolve_name(scratch_name);
    // O_TRUNC: whatever an interrupted run left in the scratch file is never kept.
    File out = File::open(scratch, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    try {
        out.write(contents);
        if (original) {
            const struct stat now = out.status();
            // Ownership is best effort (a run as root must not take the file from the game);
            // the permissions are not.
            if (now.st_uid != original->st_uid || now.st_gid != original->st_gid)
                (void)system_calls.fchown(out.fd(), original->st_uid, original->st_gid);
        }
        const mode_t mode = original ? original->st_mode & 07777 : new_file_mode();
        if (system_calls.fchmod(out.fd(), mode) != 0) throw FileError(scratch, errno);
        out.sync();
        out.close();
        if (system_calls.rename(scratch.c_str(), target.c_str()) != 0)
            throw FileError(target, errno);
        flush_directory(target);
    } catch (...) {
        out = File();
        // The error that stopped the replacement is the one to report; the scratch file goes.
        const int saved = errno;
        system_calls.unlink(scratch.c_str());
        errno = saved;
        throw;
    }
}

}  // namespace records
