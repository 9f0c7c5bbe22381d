// An open file of the game directory: owns its descriptor, is movable but not copyable,
// retries calls cut short by a signal and throws FileError ("NAME: REASON") on any failure.
// Offsets are bytes from the start of the file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace files {

struct Resolved;

class File {
  public:
    File() = default;
    // Opens `name` with open(2) flags; O_CLOEXEC is always added, and O_TRUNC is not for this
    // open (a file is replaced whole through records/rewrite.h). The name is resolved once,
    // on descriptors (files/file_links.h), and the file opened is the one resolved. A link is
    // never followed to create a file: with O_CREAT an existing file (through a link too) is
    // opened as it is and a missing one is made at the name itself, so a link to a missing
    // file is an error; with O_EXCL a link at the name is an error. Only
    // a regular file is opened (a directory with O_DIRECTORY): a FIFO or a device is "is not
    // a regular file", and is never opened. A link is followed only by the rule of
    // files/file_links.h; any other is "refused: a link owned by another user". Run as root,
    // a file with more than one link that the game directory's owner (the owner of the
    // current directory) does not own is "refused: a hard link to a file of another user",
    // and a file made by the open gets its directory's owner and group (give_to_directory_owner).
    // `where`, when given, is told the directory that holds the file and its name there.
    static File open(const std::string& name, int flags, mode_t mode = 0666,
                     Resolved* where = nullptr);
    // open() of what is at `name`, without O_CREAT: none when nothing is there. A link to a
    // missing file is an error, "is a link to a missing file".
    static std::optional<File> open_if_there(const std::string& name, int flags,
                                             Resolved* where = nullptr);
    // The same for `name` in the open directory `dir` (opened with O_DIRECTORY), whatever
    // its path names meanwhile; messages name it `DIR/name`.
    static File open_in(const File& dir, const std::string& name, int flags, mode_t mode = 0666);
    // Takes over the open descriptor `fd`, opened with `flags`; messages name it `name`.
    static File adopt(int fd, std::string name, int flags);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    struct stat status() const;
    std::int64_t size() const;
    // Reads up to n bytes at the current position; fewer only at end of file.
    std::size_t read(char* data, std::size_t n);
    // Reads up to n bytes at `offset`; fewer only at end of file.
    std::size_t read_at(std::int64_t offset, char* data, std::size_t n);
    // Writes all of `data` at the current position, or throws.
    void write(std::string_view data);
    void write_at(std::int64_t offset, std::string_view data);
    void sync();
    // Flushes the data (and the length) to disk, not the other times.
    void sync_data();
    // Takes an advisory lock on the whole file (an open-file-description lock, so two opens
    // in one process exclude each other too), waiting while another holds it: a write lock on
    // a file open for writing, else a read lock. Closing the file releases it. The wait is
    // files::take_lock's: the program's lock wait hook may end it by throwing.
    void lock();
    void unlock() noexcept;
    // Whether `path`, resolved again as open() resolves it, still names this open file;
    // false when it names another file or none.
    bool is_at(const std::string& path) const;
    // Closes and reports a failure; the destructor closes silently.
    void close();

  private:
    File(int fd, std::string name, int flags)
        : fd_(fd), name_(std::move(name)), writable_((flags & O_ACCMODE) != O_RDONLY) {}
    static File open_at(int dir, const std::string& name, const std::string& shown, int flags,
                        mode_t mode, Resolved* where);
    [[noreturn]] void fail() const;

    int fd_ = -1;
    std::string name_;
    bool writable_ = false;
};

// When the program runs as root, gives the file `fd`, just made in the directory `dir`
// (AT_FDCWD or an open directory), that directory's owner and group, and group write when the
// directory has it: what root makes in the game directory stays the board's user's to write.
// Does nothing for any other user. Failures are told under `shown`.
void give_to_directory_owner(int fd, int dir, const std::string& shown);

}  // namespace files
