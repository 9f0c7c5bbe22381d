#include "records/rewrite.h"

#include <errno.h>
#include <fcntl.h>

#include <algorithm>
#include <string>

#include "records/file.h"
#include "records/file_names.h"
#include "records/system_calls.h"

namespace records {
namespace {

constexpr std::size_t block_bytes = 1 << 20;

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

// Streams the kept records of `in` into `out`; returns the number kept.
long copy_kept(File& in, File& out, std::size_t record_size,
               const std::function<bool(std::string_view)>& keep) {
    const std::size_t block = std::max<std::size_t>(1, block_bytes / record_size) * record_size;
    std::string input(block, '\0');
    std::string output;
    output.reserve(2 * block);
    long kept = 0;
    off_t written = 0;
    for (;;) {
        std::size_t got = in.read(input.data(), block);
        std::size_t whole = got - got % record_size;
        for (std::size_t at = 0; at < whole; at += record_size) {
            std::string_view record(input.data() + at, record_size);
            if (!keep(record)) continue;
            output.append(record);
            ++kept;
        }
        // Only the last block can end in a partial record: it is copied as it is.
        output.append(input, whole, got - whole);
        if (output.size() + record_size > block || got < block) {
            out.write(output);
#ifdef SYNC_FILE_RANGE_WRITE
            // Start writing the block to disk now, so the final flush has less left to do.
            // Only a hint: the flush before the rename is what makes the file durable.
            (void)sync_file_range(out.fd(), written, static_cast<off_t>(output.size()),
                                  SYNC_FILE_RANGE_WRITE);
#endif
            written += static_cast<off_t>(output.size());
            output.clear();
        }
        if (got < block) return kept;
    }
}

}  // namespace

long rewrite_records(const std::string& name, const std::string& scratch_name,
                     std::size_t record_size,
                     const std::function<bool(std::string_view record)>& keep) {
    File in = File::open(resolve_name(name), O_RDONLY | O_CREAT);
    const struct stat original = in.status();
    const std::string scratch = resolve_name(scratch_name);
    // O_TRUNC: whatever an interrupted run left in the scratch file is never copied back.
    File out = File::open(scratch, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    try {
        long kept = copy_kept(in, out, record_size, keep);
        const struct stat now = out.status();
        // Keep the owner where we may (a maintenance run as root must not take the file
        // from the game); ownership is best effort, the permissions are not.
        if (now.st_uid != original.st_uid || now.st_gid != original.st_gid)
            (void)system_calls.fchown(out.fd(), original.st_uid, original.st_gid);
        if (system_calls.fchmod(out.fd(), original.st_mode & 07777) != 0)
            throw FileError(scratch, errno);
        out.sync();
        out.close();
        in.close();
        if (system_calls.rename(scratch.c_str(), in.name().c_str()) != 0)
            throw FileError(in.name(), errno);
        flush_directory(in.name());
        return kept;
    } catch (...) {
        out = File();
        // The error that stopped the rewrite is the one to report; the scratch file goes.
        int saved = errno;
        system_calls.unlink(scratch.c_str());
        errno = saved;
        throw;
    }
}

}  // namespace records
