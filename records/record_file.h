// A file of fixed-length records with no header, numbered from 1: record n is the bytes
// (n - 1) * size to n * size - 1. Opening a missing file creates it empty (in lower case);
// names are matched without regard to case.
//
// A partial record at the end (a length that is not a whole number of records) is not a
// record: count() leaves it out, read() of its number gives blanks, and overwriting records
// 1..count() never touches it. Appending (record count() + 1) writes over it, since that is
// where the new record belongs.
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
    void close() { file_.close(); }

    // For reading only: every write goes through the calls above.
    files::File& file() { return file_; }

  private:
    // Locks the file, opening it afresh while a rewrite has replaced it; checks that we may
    // write it. The lock is released by the returned guard.
    struct Locked {
        files::File& file;
        ~Locked() { file.unlock(); }
    };
    Locked lock_for_writing();

    files::File file_;
    std::size_t record_size_;
    int flags_;
    int write_error_ = 0;  // why the file could only be opened to read (read_write asked)
};

}  // namespace records
