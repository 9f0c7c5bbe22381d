// Records by position (the README's "Records by position"): a record held as its bytes, how
// many records held them (its twins) and which of them it was; written or removed only while
// as many records still hold those bytes, the one of its rank being its record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_file.h"

namespace records {

struct HeldRecord {
    long number = 0;  // where it was last read or written
    std::string bytes;
    long twins = 0;  // the records that held the bytes then, this one included
    long rank = 0;   // this one's place among them, from 1
};

// Holds record n of the file now, under the lock, when it still holds `bytes` (as a list drew
// it); none when it does not (it was changed or moved since).
std::optional<HeldRecord> hold_record(RecordFile& file, long n, std::string_view bytes);

// The number of the held record now: the one of its rank, when as many records hold its bytes
// as held them; 0 when there are more or fewer. Records past the last whole one never count.
long find_held(RecordFile& file, const HeldRecord& held);

// Writes `bytes` over the held record (found as find_held finds it, under the lock); `held`
// then holds what was written, where it was written. False, with nothing written, when the
// record was changed elsewhere.
bool write_held(RecordFile& file, HeldRecord& held, std::string_view bytes);

// Rewrites the record file without the held record (found as find_held finds it, under the
// rewrite's lock), through the crash-safe rewrite and its scratch file. False when it was
// changed elsewhere; the file is then as it was. `removed_at`, when given, is told the
// removed record's number.
bool remove_held(const std::string& name, const std::string& scratch_name, std::size_t record_size,
                 const HeldRecord& held, long* removed_at = nullptr);

}  // namespace records
