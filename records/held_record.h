// Records by position: an editor holds a record as its number in the file and the bytes it
// last read or wrote there. Before it writes, under the file's lock, it checks that the record
// at that number still holds those bytes; when another program moved it (a removal shifted the
// records), the one record of the file that holds them is taken instead. When none or several
// do, nothing is written. Records count from 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/record_file.h"

namespace records {

// The number of the record holding `held`: n when it still does, else the only record that
// does; 0 when none or several do. Records past the last whole one never match.
long find_held(RecordFile& file, long n, std::string_view held);

// Writes `bytes` over the record holding `held` (found as find_held finds it, under the lock);
// n becomes its number. False, with nothing written, when no single record holds them.
bool write_held(RecordFile& file, long& n, std::string_view held, std::string_view bytes);

// Rewrites the record file without the record holding `held` (as find_held finds it), through
// the crash-safe rewrite and its scratch file. False when no single record held them; the
// file's records are then as they were. `removed_at`, when given, is told the record's number.
bool remove_held(const std::string& name, const std::string& scratch_name, std::size_t record_size,
                 long n, std::string_view held, long* removed_at = nullptr);

}  // namespace records
