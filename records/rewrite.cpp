#include "records/rewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "records/file.h"
#include "records/file_names.h"
#include "records/system_calls.h"

namespace records {

void (*before_last_look)() = nullptr;

namespace {

constexpr std::size_t block_bytes = 1 << 20;

// The file to rewrite: open and locked, with where it really lives (a link followed).
struct Original {
    File file;
    struct stat status {};
    std::string name;  // as the game directory spells it; the name in messages
    std::string path;  // the real file: `name` itself, or the end of its link
    std::string dir;   // the real file's directory, where the scratch file is made
};

// Opens and locks `name` (creating it empty when missing), waiting while another of our
// programs writes it; a file replaced while we waited is opened afresh.
Original open_original(const std::string& name) {
    Original o;
    o.name = resolve_name(name);
    for (;;) {
        try {
            o.file = File::open(o.name, O_RDWR | O_CREAT);
        } catch (const FileError& e) {
            // A file we may not write can still be rewritten if its directory allows it.
            if (e.error() != EACCES && e.error() != EROFS) throw;
            o.file = File::open(o.name, O_RDONLY);
        }
        o.file.lock();
        if (o.file.is_at(o.name)) break;
    }
    o.status = o.file.status();
    struct stat link;
    if (lstat(o.name.c_str(), &link) != 0) throw FileError(o.name, errno);
    o.path = o.name;
    o.dir = ".";
    if (S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, void (*)(void*)> real(realpath(o.name.c_str(), nullptr), free);
        if (!real) throw FileError(o.name, errno);
        o.path = real.get();
        o.dir = o.path.substr(0, std::max<std::size_t>(1, o.path.rfind('/')));
    }
    return o;
}

// A new, empty scratch file of our own in `dir`: every old spelling of it goes first (an
// interrupted run's, or a link planted there), and the new one is made exclusively.
File create_scratch(const std::string& scratch_name, const std::string& dir) {
    const std::string prefix = dir == "." ? "" : dir + "/";
    for (const std::string& old : all_spellings(scratch_name, dir)) {
        const std::string path = prefix + old;
        if (system_calls.unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError(path, errno);
    }
    return File::open(prefix + lower_case(scratch_name), O_WRONLY | O_CREAT | O_EXCL, 0600);
}

// Gives the scratch file the original's owner, group and permissions. An owner that cannot
// be kept stops the rewrite: the door game might no longer write its own file.
void keep_owner_and_mode(File& scratch, const Original& original) {
    const struct stat now = scratch.status();
    if ((now.st_uid != original.status.st_uid || now.st_gid != original.status.st_gid) &&
        system_calls.fchown(scratch.fd(), original.status.st_uid, original.status.st_gid) != 0)
        throw FileError(original.name, "cannot keep its owner: run as the game's user or as root");
    if (system_calls.fchmod(scratch.fd(), original.status.st_mode & 07777) != 0)
        throw FileError(scratch.name(), errno);
}

// Flushes the directory entry of the rename; a failure is reported under the file's name.
void flush_directory(const std::string& dir, const std::string& name) {
    try {
        File d = File::open(dir, O_RDONLY | O_DIRECTORY);
        int rc;
        do {
            rc = system_calls.fsync(d.fd());
        } while (rc != 0 && errno == EINTR);
        // Some file systems cannot flush a directory; the rename itself has then been done.
        if (rc != 0 && errno != EINVAL) throw FileError(name, errno);
        d.close();
    } catch (const FileError& e) {
        throw FileError(name, e.error());
    }
}

// Streams the kept records into the scratch file in blocks. A partial record waits in
// `carry` until more bytes complete it or the copy ends.
class Copier {
  public:
    Copier(File& out, std::size_t record_size, const std::function<bool(std::string_view)>& keep)
        : out_(out), record_size_(record_size), keep_(keep) {
        output_.reserve(2 * block_bytes);
    }

    // Reads `in` from its position to its end; returns the number of bytes read.
    std::size_t drain(File& in) {
        const std::size_t block =
            std::max<std::size_t>(1, block_bytes / record_size_) * record_size_;
        std::string input(block, '\0');
        std::size_t total = 0;
        for (;;) {
            std::size_t got = in.read(input.data(), block);
            total += got;
            take(std::string_view(input.data(), got));
            if (got < block) return total;
        }
    }

    // Writes what is buffered; with `tail`, the partial record at the end too. Returns
    // whether anything was written.
    bool flush(bool tail) {
        if (tail) {
            output_ += carry_;
            carry_.clear();
        }
        if (output_.empty()) return false;
        out_.write(output_);
#ifdef SYNC_FILE_RANGE_WRITE
        // Start writing the block to disk now, so the final flush has less left to do.
        // Only a hint: the flush before the rename is what makes the file durable.
        (void)sync_file_range(out_.fd(), written_, static_cast<off_t>(output_.size()),
                              SYNC_FILE_RANGE_WRITE);
#endif
        written_ += static_cast<off_t>(output_.size());
        output_.clear();
        return true;
    }

    long kept() const {
        return kept_;
    }

  private:
    void take(std::string_view bytes) {
        if (!carry_.empty()) {
            const std::size_t need = std::min(record_size_ - carry_.size(), bytes.size());
            carry_.append(bytes.substr(0, need));
            bytes.remove_prefix(need);
            if (carry_.size() < record_size_) return;
            offer(carry_);
            carry_.clear();
        }
        const std::size_t whole = bytes.size() - bytes.size() % record_size_;
        for (std::size_t at = 0; at < whole; at += record_size_)
            offer(bytes.substr(at, record_size_));
        carry_.assign(bytes.substr(whole));
        if (output_.size() + record_size_ > block_bytes) flush(false);
    }

    void offer(std::string_view record) {
        if (!keep_(record)) return;
        output_.append(record);
        ++kept_;
    }

    File& out_;
    std::size_t record_size_;
    const std::function<bool(std::string_view)>& keep_;
    std::string output_;
    std::string carry_;
    long kept_ = 0;
    off_t written_ = 0;
};

// Puts what `fill(original, scratch)` writes (and flushes) into the scratch file in place of
// the original, keeping its owner, group and permissions.
template <typename Fill>
void replace_through_scratch(const std::string& name, const std::string& scratch_name, Fill fill) {
    Original original = open_original(name);
    File out = create_scratch(scratch_name, original.dir);
    const std::string scratch = out.name();
    try {
        keep_owner_and_mode(out, original);
        fill(original.file, out);
        out.close();
        if (system_calls.rename(scratch.c_str(), original.path.c_str()) != 0)
            throw FileError(original.name, errno);
        // The lock is held until the new file is in place, so a writer waiting for it finds
        // the new file, not the old one.
        original.file.close();
        flush_directory(original.dir, original.name);
    } catch (...) {
        out = File();
        // The error that stopped the rewrite is the one to report; the scratch file goes.
        int saved = errno;
        system_calls.unlink(scratch.c_str());
        errno = saved;
        throw;
    }
}

}  // namespace

long rewrite_records(const std::string& name, const std::string& scratch_name,
                     std::size_t record_size,
                     const std::function<bool(std::string_view record)>& keep) {
    long kept = 0;
    replace_through_scratch(name, scratch_name, [&](File& in, File& out) {
        Copier copier(out, record_size, keep);
        copier.drain(in);
        // Records appended while we copied (by a writer that takes no lock) go through the
        // same rule; the last look comes after the flush, just before the rename.
        for (;;) {
            copier.flush(false);
            out.sync();
            if (before_last_look) before_last_look();
            if (copier.drain(in) == 0) break;
        }
        if (copier.flush(true)) out.sync();
        kept = copier.kept();
    });
    return kept;
}

void replace_file(const std::string& name, const std::string& scratch_name,
                  std::string_view contents) {
    replace_through_scratch(name, scratch_name, [&](File&, File& out) {
        out.write(contents);
        out.sync();
    });
}

}  // namespace records
