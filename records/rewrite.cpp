#include "records/rewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "files/debug_log.h"
#include "files/file.h"
#include "files/file_links.h"
#include "files/file_names.h"
#include "files/interrupted.h"
#include "files/same_file.h"
#include "files/testing/seams.h"
#include "records/rewrite_scratch.h"
#include "records/testing/seams.h"

namespace records {

void (*before_last_look)() = nullptr;

namespace {

constexpr std::size_t block_bytes = 1 << 20;

// The file to rewrite: open and locked, with where it really lives (a link followed), as the
// one resolution of its name found it.
struct Original {
    files::File file;
    struct stat status {};
    std::string name;      // as the game directory spells it; the name in messages
    files::Resolved home;  // its directory, held open, and its name there
    int dir_fd() const { return home.dir(); }
};

// Whether the entry the original was opened from still holds the open file: a rewrite that
// renamed a new file there while we waited for the lock replaced it.
bool still_home(const Original& o) {
    struct stat there;
    if (fstatat(o.dir_fd(), o.home.base.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        throw files::FileError(o.name, errno);
    }
    return files::same_file(there, o.status);
}

// Opens and locks `name` (creating it empty when missing, unless `create` is false: the file
// then stays closed), waiting while another of our programs writes it; a file replaced while
// we waited is opened afresh. The scratch file and the rename are made in the directory the
// open found, held open, whatever its path names later, so a link or a directory on the way
// swapped during the rewrite cannot send the new file elsewhere. A file we may not write is
// not rewritten, though its directory would allow it: opened for writing, it is refused.
Original open_original(const std::string& name, bool create = true) {
    Original o;
    o.name = files::resolve_name(name);
    for (;;) {
        o.home = files::Resolved();
        if (create) {
            o.file = files::File::open(o.name, O_RDWR | O_CREAT, 0666, &o.home);
        } else if (std::optional<files::File> there =
                       files::File::open_if_there(o.name, O_RDWR, &o.home)) {
            o.file = std::move(*there);
        } else {
            // A missing original is made by the rename, at the name itself.
            o.home = files::resolve(AT_FDCWD, o.name, o.name);
            if (o.home.found || o.home.linked_end) continue;
            return o;
        }
        o.file.lock();
        o.status = o.file.status();
        if (still_home(o)) return o;
    }
}

// Gives the scratch file the original's owner, group and permissions. An owner that cannot
// be kept stops the rewrite: the door game might no longer write its own file.
void keep_owner_and_mode(files::File& scratch, const Original& original) {
    const struct stat now = scratch.status();
    const bool owner = now.st_uid != original.status.st_uid;
    const bool group = now.st_gid != original.status.st_gid;
    if ((owner || group) && files::system_calls.fchown(scratch.fd(), original.status.st_uid,
                                                       original.status.st_gid) != 0) {
        const char* what = owner && group ? "owner and group" : owner ? "owner" : "group";
        throw OwnerNotKept(original.name, std::string("cannot keep its ") + what +
                                              ": run as the game's user or as root");
    }
    if (files::system_calls.fchmod(scratch.fd(), original.status.st_mode & 07777) != 0)
        throw files::FileError(scratch.name(), errno);
}

// Flushes the directory entry of the rename; a failure is reported under the file's name.
void flush_directory(const Original& o) {
    try {
        const int fd = files::retry_interrupted([&] {
            return files::system_calls.open(o.dir_fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        });
        if (fd < 0) throw files::FileError(o.name, errno);
        files::File here = files::File::adopt(fd, o.name, O_RDONLY);
        const int rc = files::retry_interrupted([&] { return files::system_calls.fsync(fd); });
        // Some file systems cannot flush a directory; the rename itself has then been done.
        if (rc != 0 && errno != EINVAL) throw files::FileError(o.name, errno);
        here.close();
    } catch (const files::FileError& e) {
        throw files::FileError(o.name, e.error());
    }
}

// Streams the kept records into the scratch file in blocks. A partial record waits in
// `carry` until more bytes complete it or the copy ends.
class Copier {
  public:
    Copier(files::File& out, std::size_t record_size,
           const std::function<bool(std::string_view)>& keep)
        : out_(out), record_size_(record_size), keep_(keep) {
        output_.reserve(2 * block_bytes);
    }

    // Reads `in` from its position to its end; returns the number of bytes read.
    std::size_t drain(files::File& in) {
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
        // Start writing the block to disk now, so the final flush has less left to do. Only a
        // hint: the flush before the rename is what makes the file durable, and a file that
        // fits in its first block (pl2.dat, a small mail.dat) goes to that flush at once.
        const bool first_and_only = written_ == 0 && output_.size() + record_size_ <= block_bytes;
        if (!first_and_only)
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

    // Puts `record` in after what was kept so far.
    void put(std::string_view record) {
        output_.append(record);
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

    files::File& out_;
    std::size_t record_size_;
    const std::function<bool(std::string_view)>& keep_;
    std::string output_;
    std::string carry_;
    long kept_ = 0;
    off_t written_ = 0;
};

// Puts what `fill(original, scratch)` writes (and flushes) into the scratch file in place of
// the original, keeping its owner, group and permissions. A missing original (with `create`
// false) is passed to `fill` closed, and the new file gets the permissions of a file created
// under the umask.
template <typename Fill>
void replace_through_scratch(
    const std::string& name, const std::string& scratch_name, Fill fill, bool create = true,
    const std::function<void(files::File&, int, const std::string&)>& locked = {}) {
    Original original = open_original(name, create);
    if (locked && original.file.is_open())
        locked(original.file, original.dir_fd(), original.home.base);
    const struct stat* replaced = original.file.is_open() ? &original.status : nullptr;
    ScratchFile scratch(
        original.dir_fd(), original.home.dir_path, scratch_name, replaced, [&](files::File& file) {
            if (original.file.is_open()) return keep_owner_and_mode(file, original);
            // A new file: the permissions a file made under the umask gets, and when root
            // makes it, its directory's owner and group.
            const mode_t mask = umask(0);
            umask(mask);
            if (files::system_calls.fchmod(file.fd(), 0666 & ~mask) != 0)
                throw files::FileError(file.name(), errno);
            files::give_to_directory_owner(file.fd(), original.dir_fd(), original.name);
        });
    fill(original.file, scratch.file());
    scratch.close();
    scratch.rename_over(original.home.base, original.name);
    files::debug_log::event("rewrite", original.name);
    // The lock is held until the new file is in place, so a writer waiting for it finds
    // the new file, not the old one.
    original.file.close();
    flush_directory(original);
}

// A rewrite called off by its caller's `complete`: the scratch file goes as on a failure.
struct CalledOff {};

}  // namespace

std::optional<long> rewrite_records_if(
    const std::string& name, const std::string& scratch_name, std::size_t record_size,
    const std::function<bool(std::string_view record)>& keep,
    const std::function<bool(files::File& replacement)>& complete,
    const std::function<void(files::File& original, int dir, const std::string& base)>& before) {
    long kept = 0;
    try {
        replace_through_scratch(
            name, scratch_name,
            [&](files::File& in, files::File& out) {
                Copier copier(out, record_size, keep);
                copier.drain(in);
                // Records appended while we copied (by a writer that takes no lock) go through
                // the same rule; the last look comes after the flush, just before the rename.
                for (;;) {
                    copier.flush(false);
                    out.sync();
                    if (before_last_look) before_last_look();
                    if (copier.drain(in) == 0) break;
                }
                if (copier.flush(true)) out.sync();
                if (complete && !complete(out)) throw CalledOff{};
                kept = copier.kept();
            },
            true, before);
    } catch (const CalledOff&) {
        return std::nullopt;
    }
    return kept;
}

long rewrite_records(
    const std::string& name, const std::string& scratch_name, std::size_t record_size,
    const std::function<bool(std::string_view record)>& keep,
    const std::function<void(files::File& original, int dir, const std::string& base)>& before) {
    return *rewrite_records_if(name, scratch_name, record_size, keep, {}, before);
}

void insert_record(const std::string& name, const std::string& scratch_name,
                   std::size_t record_size, long n, std::string_view record) {
    replace_through_scratch(name, scratch_name, [&](files::File& in, files::File& out) {
        long position = 0;
        bool put = false;
        Copier* self = nullptr;
        const std::function<bool(std::string_view)> keep = [&](std::string_view) {
            if (++position == n && !put) {
                self->put(record);
                put = true;
            }
            return true;
        };
        Copier copier(out, record_size, keep);
        self = &copier;
        copier.drain(in);
        for (;;) {
            copier.flush(false);
            out.sync();
            if (before_last_look) before_last_look();
            if (copier.drain(in) == 0) break;
        }
        if (!put) copier.put(record);
        copier.flush(true);
        out.sync();
    });
}

bool replace_file_if(const std::string& name, const std::string& scratch_name,
                     std::string_view contents,
                     const std::function<bool(files::File& original)>& still) {
    try {
        replace_through_scratch(name, scratch_name, [&](files::File& in, files::File& out) {
            if (!still(in)) throw CalledOff{};
            out.write(contents);
            out.sync();
        });
    } catch (const CalledOff&) {
        return false;
    }
    return true;
}

void replace_file(const std::string& name, const std::string& scratch_name,
                  std::string_view contents) {
    replace_through_scratch(name, scratch_name, [&](files::File&, files::File& out) {
        out.write(contents);
        out.sync();
    });
}

void replace_first_record(const std::string& name, const std::string& scratch_name,
                          std::string_view record) {
    {
        // One rewrite per change: when record 1, read under the lock, already holds these
        // bytes, the file stays as it is. The file is what counts, not what this program last
        // wrote, so a record changed meanwhile by another program is still written over; and
        // the bytes found were flushed by the rewrite that put them there.
        Original original = open_original(name, false);
        if (original.file.is_open()) {
            std::string first(record.size(), '\0');
            const bool same =
                original.file.read_at(0, first.data(), first.size()) == first.size() &&
                first == record;
            // Closed, and so let go, before the rewrite opens it again.
            original.file.close();
            if (same) return;
        }
    }
    const std::function<bool(std::string_view)> every = [](std::string_view) { return true; };
    replace_through_scratch(
        name, scratch_name,
        [&](files::File& in, files::File& out) {
            const std::int64_t size = in.is_open() ? in.size() : 0;
            const auto first_size = static_cast<std::int64_t>(record.size());
            if (size <= static_cast<std::int64_t>(block_bytes)) {
                // A file of one block (pl2.dat holds one record or a few): the rest is read
                // whole and the new file goes out in one write.
                std::string whole(record);
                if (size > first_size) {
                    whole.resize(static_cast<std::size_t>(size));
                    whole.resize(record.size() + in.read_at(first_size,
                                                            whole.data() + record.size(),
                                                            whole.size() - record.size()));
                }
                out.write(whole);
            } else {
                out.write(record);
                std::string replaced(record.size(), '\0');
                in.read(replaced.data(), replaced.size());
                Copier copier(out, record.size(), every);
                copier.drain(in);
                copier.flush(true);
            }
            out.sync();
        },
        false);
}

}  // namespace records
