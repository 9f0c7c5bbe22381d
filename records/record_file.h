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
#include <string>
#include <string_view>

#include "records/file.h"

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
    // Writes record n, 1 to count() + 1; any other n is a caller's mistake (std::out_of_range).
    // `bytes` must be exactly one record long. The write holds the file's lock, so it waits
    // for a rewrite in progress and then goes into the file that the rewrite put in place.
    void write(long n, std::string_view bytes);
    // The number of the first record whose bytes from `offset` equal `field`, or 0 when none
    // does. Reads in large blocks.
    long find(std::size_t offset, std::string_view field);
    void close() { file_.close(); }

    File& file() { return file_; }

  private:
    File file_;
    std::size_t record_size_;
    int flags_;
};

}  // namespace records
