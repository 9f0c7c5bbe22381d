/*
 * Saves files in a fresh folder under changes.d before a change and moves them out again for an
 * undo. keep_files and keep_open_file share keep_in_new_folder, which claims an unused folder
 * name, lets a callback fill the folder through keep_one, and flushes the folder and then its
 * parent. A FileError during the filling or flushing removes the new folder before it reaches the
 * caller. put_back and take_back_into rename a file out of a kept folder and into it again, and
 * neither replaces a file already standing at the target. Relative paths make the current
 * directory the game directory throughout.
 */
#include "records/kept_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "files/file_links.h"
#include "files/file_names.h"

namespace records {

namespace {

// Resolves only to the second, so two changes of one kind within a second get the same text;
// keep_in_new_folder tells them apart with a number.
std::string folder_time() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[32];
    return std::string(text, strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local));
}

// Makes the directory `name` in `dir` when missing; it is then opened.
files::File open_folder(int dir, const std::string& name, const std::string& shown,
                        bool must_be_new) {
    // Creating first and looking at errno afterwards leaves no gap between a test and the making.
    // Only a folder made here is handed to the directory's owner; one that already stood keeps its
    // ownership.
    if (mkdirat(dir, name.c_str(), 0777) == 0) {
        // With O_NOFOLLOW a symbolic link at the name makes the open fail instead of leading to
        // another directory.
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) throw files::FileError(shown, errno);
        files::give_to_directory_owner(fd, dir, shown);
        return files::File::adopt(fd, shown, O_RDONLY);
    }
    // For a change's own folder EEXIST is thrown on, and keep_in_new_folder answers it with the
    // next number; for changes.d an existing folder is the normal case.
    if (errno != EEXIST || must_be_new) throw files::FileError(shown, errno);
    const int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw files::FileError(shown, errno);
    return files::File::adopt(fd, shown, O_RDONLY);
}

// O_EXCL makes the copy fail when the name is already taken. Reading by explicit offset starts at
// byte 0 wherever the file position of `from` stands. The data is synced here, but the new
// directory entry is not: the callers flush the folder.
void copy_into(files::File& from, const files::File& folder, const std::string& name,
               const std::string& shown) {
    files::File to = files::File::open_in(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    std::array<char, 1 << 16> block{};
    std::int64_t at = 0;
    for (;;) {
        const std::size_t got = from.read_at(at, block.data(), block.size());
        if (got == 0) break;
        to.write(std::string_view(block.data(), got));
        at += static_cast<std::int64_t>(got);
    }
    to.sync_data();
    to.close();
    (void)shown;
}

// EINVAL is let pass because some file systems cannot sync a directory; other failures are thrown.
void flush_folder(files::File& folder) {
    if (fsync(folder.fd()) != 0 && errno != EINVAL) throw files::FileError(folder.name(), errno);
}

// Swallows its errors because it runs while keep_in_new_folder handles another one, which must
// reach the caller. A file that cannot be unlinked makes the rmdir fail, and the folder stays.
void remove_folder(const std::string& folder) {
    try {
        for (const std::string& name : files::directory_entries(folder))
            (void)unlink((folder + "/" + name).c_str());
    } catch (const files::FileError&) {
        // Nothing more can be done; what is left is only a second name of old files.
    }
    (void)rmdir(folder.c_str());
}

}  // namespace

namespace {

// Makes the new folder of a change of `kind` and keeps in it what `fill` puts there.
template <typename Fill>
Kept keep_in_new_folder(const std::string& kind, Fill fill) {
    files::File top = open_folder(AT_FDCWD, kept_folder, kept_folder, false);
    Kept kept;
    std::string leaf = kind + "-" + folder_time();
    files::File folder;
    // The first try has no suffix, later ones count from 2: when reset-20270104-153000 is taken,
    // reset-20270104-153000-2 follows. Errors other than EEXIST end the search at once, and a
    // collision at n = 101 ends it too.
    for (int n = 1;; ++n) {
        const std::string tried = n == 1 ? leaf : leaf + "-" + std::to_string(n);
        try {
            folder = open_folder(top.fd(), tried, std::string(kept_folder) + "/" + tried, true);
            leaf = tried;
            break;
        } catch (const files::FileError& e) {
            if (e.error() != EEXIST || n > 100) throw;
        }
    }
    // Set before `fill` runs, because forget_kept in the handler below needs the folder's name to
    // remove it.
    kept.folder = std::string(kept_folder) + "/" + leaf;
    try {
        fill(kept, folder);
        // The entries inside the folder are flushed before the folder's own entry in changes.d,
        // and both before the caller goes on to its change.
        flush_folder(folder);
        flush_folder(top);
    } catch (const files::FileError&) {
        forget_kept(kept);
        throw;
    }
    return kept;
}

// Keeps `file`, which is `base` in the open directory `dir`, as `name` in `folder`.
void keep_one(Kept& kept, files::File& folder, int dir, const std::string& base,
              const std::string& name, files::File& file, bool copy) {
    // A link shares the inode, so a later write in place would alter the kept state too; `copy` is
    // for that case. When linkat fails for whatever reason, the contents are copied from the open
    // file instead.
    if (copy || linkat(dir, base.c_str(), folder.fd(), name.c_str(), 0) != 0)
        copy_into(file, folder, name, kept.folder + "/" + name);
    kept.names.push_back(name);
}

}  // namespace

// Files are kept under the spelling found on disk, so two spellings of one name stand side by
// side. A name with no file adds nothing, and the folder is made even when it ends up empty.
Kept keep_files(const std::string& kind, const std::vector<std::string>& names, bool copy) {
    return keep_in_new_folder(kind, [&](Kept& kept, files::File& folder) {
        for (const std::string& name : names) {
            for (const std::string& spelling : files::all_spellings(name)) {
                files::Resolved where;
                files::File file = files::File::open(spelling, O_RDONLY, 0, &where);
                keep_one(kept, folder, where.dir(), where.base, spelling, file, copy);
            }
        }
    });
}

Kept keep_open_file(const std::string& kind, int dir, const std::string& base,
                    const std::string& name, files::File& file) {
    return keep_in_new_folder(kind, [&](Kept& kept, files::File& folder) {
        keep_one(kept, folder, dir, base, name, file, false);
    });
}

// The second rmdir relies on the system refusing to remove a directory that is not empty, so
// folders kept for other changes hold changes.d in place.
void forget_kept(const Kept& kept) {
    remove_folder(kept.folder);
    (void)rmdir(kept_folder);  // only when nothing else is kept there
}

std::vector<std::string> kept_names(const std::string& folder) {
    return files::directory_entries(folder);
}

namespace {

// A running 64-bit FNV-1a hash with a byte count; add may be called block by block with the same
// result as one call. The count also serves fingerprint as its next read offset.
struct Fnv {
    std::uint64_t hash = 14695981039346656037ull;
    std::int64_t size = 0;
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            // Without the cast a byte from 0x80 up would be sign-extended where char is signed and
            // would disturb the upper hash bits. The multiplication wraps modulo 2^64, as the hash
            // requires.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        size += static_cast<std::int64_t>(bytes.size());
    }
    std::string text() const {
        char hex[17];
        // Sixteen zero-padded digits and the terminating null fill the buffer exactly. No bytes at
        // all give 0:cbf29ce484222325.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        return std::to_string(size) + ":" + hex;
    }
};

}  // namespace

std::string fingerprint(files::File& file) {
    Fnv fnv;
    std::array<char, 1 << 16> block{};
    for (;;) {
        const std::size_t got = file.read_at(fnv.size, block.data(), block.size());
        if (got == 0) break;
        fnv.add(std::string_view(block.data(), got));
    }
    return fnv.text();
}

std::string fingerprint(std::string_view bytes) {
    Fnv fnv;
    fnv.add(bytes);
    return fnv.text();
}

std::string fingerprint_of(const std::string& name) {
    // A missing file gives an empty text, which differs from the fingerprint of an empty file,
    // since that still has a size and a hash.
    std::optional<files::File> file =
        files::File::open_if_there(files::resolve_name(name), O_RDONLY);
    if (!file) return "";
    return fingerprint(*file);
}

bool put_back(const std::string& folder, const std::string& name) {
    if (!files::all_spellings(name).empty()) return false;
    const std::string from = folder + "/" + name;
    // The open directory is needed both to flush the renamed entry and as the target of copy_into.
    const int dot = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dot < 0) throw files::FileError(".", errno);
    files::File here = files::File::adopt(dot, ".", O_RDONLY);
    // Moved back, never over a file that came meanwhile, so that no second name is left.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
        flush_folder(here);
        return true;
    }
    // The name was taken after the check at the top, so nothing is done. Other errors, such as a
    // different file system, fall through to a copy, which leaves the kept file where it is.
    if (errno == EEXIST) return false;
    files::File source = files::File::open(from, O_RDONLY);
    copy_into(source, here, name, name);
    flush_folder(here);
    return true;
}

// A file already under that name in the kept folder is not overwritten; the rename then fails and
// the result is false.
bool take_back_into(const std::string& folder, const std::string& name) {
    const std::string to = folder + "/" + name;
    return renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace records
