// A file of fixed-length records with no header, numbered from 1; a missing file is created
// empty (in lower case), names are matched without regard to case. A partial record at the
// end is no record: not counted, read as blanks, never overwritten but by an append.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/file.h"

namespace records {

enum class Access { read_only, read_write };

class RecordFile {
  public:
    RecordFile(const std::string& name, std::size_t record_size,
               Access access = Access::read_write);

    // The name of the file on disk, as it is spelt there.
    const std::string& name() const { return file_.name(); }
    std::size_t record_size() const { return record_size_; }

    long count() const;
    // Record n (from 1); a record past the last whole one reads as blanks.
    std::string read(long n);
    // Every write holds the file's lock, so it waits for a rewrite in progress and then goes
    // into the file that the rewrite put in place; its record number is checked under the
    // lock. A file opened read_write that we may not write still opens (to be looked at);
    // each write to it then fails with the reason ("Permission denied").
    //
    // Writes record n, 1 to count() + 1; any other n is a caller's mistake (std::out_of_range).
    // `bytes` must be exactly one record long. The data is flushed to disk before it returns.
    void write(long n, std::string_view bytes);
    // Appends a record after the last whole one, counted under the lock; flushed to disk.
    // Returns its number.
    long append(std::string_view bytes);
    // Reads record n (1 to count()) under the lock and, when `change` changes it in place
    // and returns true, writes it back; returns whether it wrote. Not flushed: a pass over
    // many records calls sync() once at its end. A record past the end is left alone.
    bool update(long n, const std::function<bool(std::string& record)>& change);
    // Flushes what was written to disk.
    void sync();
    // The number of the first record whose bytes from `offset` equal `field`, or 0 when none
    // does. Reads in large blocks.
    long find(std::size_t offset, std::string_view field);
    // Calls `each(n, bytes)` for every whole record counted now, in order, until it returns
    // false; reads as scan_records does.
    void each_record(const std::function<bool(long n, std::string_view bytes)>& each);
    void close() { file_.close(); }

    // The file's lock, held until the guard goes: taken on the file now at the name, opened
    // afresh while a rewrite has replaced the one open.
    struct Locked {
        files::File& file;
        ~Locked() { file.unlock(); }
    };
    [[nodiscard]] Locked lock() { return lock_now(false); }
    // write() for a caller that holds the lock already.
    void write(const Locked& held, long n, std::string_view bytes);

    // For reading only: every write goes through the calls above.
    files::File& file() { return file_; }

  private:
    // lock(); `writing` first checks that we may write the file (opened afresh too).
    Locked lock_now(bool writing);

    files::File file_;
    std::size_t record_size_;
    int flags_;
    int write_error_ = 0;  // why the file could only be opened to read (read_write asked)
};

// Calls `each(n, bytes)` for the whole records of `size` bytes in `file`, from record 1 to
// record `last` or the end of the file, in order, until it returns false. Reads blocks of
// about 1 MiB, never more than the records asked for. Returns the bytes of a partial record
// found at the end (0 when the scan stopped before it).
std::size_t scan_records(files::File& file, std::size_t size, long last,
                         const std::function<bool(long n, std::string_view bytes)>& each);

}  // namespace records
