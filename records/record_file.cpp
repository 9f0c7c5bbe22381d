/*
 * Reads and writes fixed-length records by computing their offset from the record number. Reads
 * take no lock, while write, append and update first go through lock_now, which makes sure that
 * the locked file is still the one at the name. Scans run through scan_records in large blocks,
 * with each_record and find built on top of it. update leaves its data unflushed, so its caller
 * has to finish with sync.
 */
#include "records/record_file.h"

#include <fcntl.h>

#include <algorithm>
#include <stdexcept>

#include "files/file_names.h"
#include "records/field.h"

namespace records {

namespace {

// Opens `name` with `flags`; a file we may not write (asked for O_RDWR) opens to read, with
// the reason kept in `write_error`.
files::File open_record_file(const std::string& name, int flags, int& write_error) {
    // Cleared first because lock_now passes the same variable again on reopening, and the new file
    // may be writable where the old one was not.
    write_error = 0;
    try {
        return files::File::open(name, flags);
    } catch (const files::FileError& e) {
        if ((flags & O_ACCMODE) != O_RDWR || (e.error() != EACCES && e.error() != EROFS)) throw;
        try {
            files::File file = files::File::open(name, (flags & ~O_ACCMODE) | O_RDONLY);
            write_error = e.error();
            return file;
        } catch (const files::FileError&) {
            // Reports why the file could not be opened for writing; a plain rethrow here would
            // give the error of the second, read-only attempt.
            throw e;
        }
    }
}

}  // namespace

RecordFile::RecordFile(const std::string& name, std::size_t record_size, Access access)
    : record_size_(record_size),
      flags_((access == Access::read_only ? O_RDONLY : O_RDWR) | O_CREAT) {
    file_ = open_record_file(files::resolve_name(name), flags_, write_error_);
}

// The division drops a partial record: 1200 bytes of 500-byte records count as 2.
long RecordFile::count() const {
    return static_cast<long>(file_.size() / static_cast<std::int64_t>(record_size_));
}

std::string RecordFile::read(long n) {
    std::string bytes(record_size_, ' ');
    if (n < 1 || n > count()) return bytes;
    std::size_t got = file_.read_at((n - 1) * static_cast<std::int64_t>(record_size_), bytes.data(),
                                    record_size_);
    // The file shrank under us; what is missing reads as blanks.
    if (got < record_size_) bytes.replace(got, std::string::npos, record_size_ - got, ' ');
    return bytes;
}

std::size_t scan_records(files::File& file, std::size_t size, long last,
                         const std::function<bool(long n, std::string_view bytes)>& each) {
    // Records of 500 bytes give blocks of 2097 records, 1048500 bytes. The lower bound of 1 keeps
    // the loop moving when a single record is larger than 1 MiB. `size` must not be 0.
    const long per_block = std::max<long>(1, static_cast<long>((1 << 20) / size));
    std::string block;
    for (long first = 1; first <= last; first += per_block) {
        // The last block shrinks to what was asked for: with `last` 3000 and 2097 per block, the
        // second block starts at 2098 and takes 903 records.
        const long records = std::min(per_block, last - first + 1);
        block.resize(static_cast<std::size_t>(records) * size);
        const std::size_t got =
            file.read_at((first - 1) * static_cast<std::int64_t>(size), block.data(), block.size());
        // Rounds down to whole records: 1200 bytes read at size 500 give 1000 to visit, and the
        // remaining 200 are returned below as the partial record.
        const std::size_t whole = got / size * size;
        for (std::size_t at = 0; at < whole; at += size)
            if (!each(first + static_cast<long>(at / size),
                      std::string_view(block).substr(at, size)))
                return 0;
        if (got < block.size()) return got - whole;  // the end of the file
    }
    return 0;
}

void RecordFile::each_record(const std::function<bool(long n, std::string_view bytes)>& each) {
    // count() is taken once, so records appended during the scan are not visited.
    scan_records(file_, record_size_, count(), each);
}

// Returning false from the callback ends the scan at the first match. A field that would reach
// past the record's end never matches, because substr cuts the compared part short.
long RecordFile::find(std::size_t offset, std::string_view field) {
    long found = 0;
    each_record([&](long n, std::string_view record) {
        if (record.substr(offset, field.size()) != field) return true;
        found = n;
        return false;
    });
    return found;
}

// Checks the write permission before waiting for the lock, and again after a reopening, since the
// replacing file can have other permissions.
RecordFile::Locked RecordFile::lock_now(bool writing) {
    const auto check_writable = [&] {
        if (writing && write_error_ != 0) throw files::FileError(name(), write_error_);
    };
    check_writable();
    file_.lock();
    // A rewrite replaced the file while we held it open: go on with the new one.
    while (!file_.is_at(file_.name())) {
        // A copy, so that the name does not depend on the file_ being replaced. The loop tests
        // again after each new lock, because another rewrite may have finished while this one
        // waited.
        const std::string path = file_.name();
        file_ = open_record_file(path, flags_, write_error_);
        check_writable();
        file_.lock();
    }
    // The guard refers to file_ itself, so this RecordFile must stay in place and alive until the
    // guard is gone.
    return Locked{file_};
}

void RecordFile::write(long n, std::string_view bytes) {
    check_record_size(bytes, record_size_, "file");
    const Locked locked = lock_now(true);
    write(locked, n, bytes);
}

// The guard is not used; it only makes the caller show that the lock is held. The permission is
// tested again because lock() takes the lock without that test.
void RecordFile::write(const Locked&, long n, std::string_view bytes) {
    check_record_size(bytes, record_size_, "file");
    if (write_error_ != 0) throw files::FileError(name(), write_error_);
    // count() + 1 is allowed and lands right after the last whole record: in a file of 1200 bytes
    // with 500-byte records, record 3 starts at 1000 and replaces the 200 partial bytes.
    if (n < 1 || n > count() + 1)
        throw std::out_of_range(name() + ": record " + std::to_string(n) + " past the end");
    file_.write_at((n - 1) * static_cast<std::int64_t>(record_size_), bytes);
    file_.sync_data();
}

long RecordFile::append(std::string_view bytes) {
    check_record_size(bytes, record_size_, "file");
    const Locked locked = lock_now(true);
    // Counted after locking, so two programs appending at once through this lock get different
    // numbers.
    const long n = count() + 1;
    file_.write_at((n - 1) * static_cast<std::int64_t>(record_size_), bytes);
    file_.sync_data();
    return n;
}

// `change` works on a copy while the lock is held; when it returns false the file stays untouched,
// whatever it did to the copy.
bool RecordFile::update(long n, const std::function<bool(std::string& record)>& change) {
    const Locked locked = lock_now(true);
    if (n < 1 || n > count()) return false;
    std::string bytes(record_size_, ' ');
    const std::int64_t offset = (n - 1) * static_cast<std::int64_t>(record_size_);
    if (file_.read_at(offset, bytes.data(), record_size_) < record_size_) return false;
    if (!change(bytes)) return false;
    // `change` gets a string it can resize, and a wrong length would spill into the next record or
    // leave part of the old one.
    check_record_size(bytes, record_size_, "file");
    file_.write_at(offset, bytes);
    return true;
}

void RecordFile::sync() {
    file_.sync_data();
}

}  // namespace records
