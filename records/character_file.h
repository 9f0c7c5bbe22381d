// The character files (player.dat, sysbunch.dat) and their record operations. The current
// record is the one an edit screen works on: the open file, the record's number and the
// record itself; changes are made to it in memory and written with save_current_record.
#pragma once

#include <optional>
#include <string>

#include "records/character.h"
#include "records/held_record.h"
#include "records/record_file.h"

namespace records {

struct CurrentRecord {
    std::optional<RecordFile> file;
    HeldRecord held;  // where it is, the bytes last read or written there (held_record.h)
    Character character;
};

extern CurrentRecord current_record;

// The number of records of the character file; a missing file is created empty.
long count_records(const std::string& file_name);
Character read_record(RecordFile& file, long n);
// Writes record n; count + 1 appends.
void write_record(RecordFile& file, long n, const Character& character);
// Opens the file and finds the first record whose 25-character Name equals `name` (cut or
// padded to 25, blanks included). When found it becomes the current record, with the file
// left open, and the result is true; otherwise the current record is cleared.
bool find_by_name(const std::string& file_name, const std::string& name);
// Holds record n of the file when it still holds `bytes`, as a list drew it (held_record.h);
// none when it was changed or moved since.
std::optional<HeldRecord> hold_character(const std::string& file_name, long n,
                                         const std::string& bytes);
// Opens the file and makes record n, when it still holds `bytes` (as hold_character holds it),
// the current record, with the file left open. False, with the current record cleared, when
// it does not.
bool open_record(const std::string& file_name, long n, const std::string& bytes);
// Writes the current record back to the record it holds (std::logic_error when there is no
// current record). False, with nothing written, when that record or a twin of it was changed
// elsewhere.
bool save_current_record();
// Rewrites the file without the records whose Name equals `name`, through temp.dat. A current
// record of that file is released first, since its file is replaced.
void remove_by_name(const std::string& file_name, const std::string& name);
// Rewrites the file without the held record, through temp.dat; false when it, or a twin of
// it, was changed elsewhere. A current record of that file is released first. `removed_at`,
// when given, is told the removed record's number.
bool remove_record(const std::string& file_name, const HeldRecord& held,
                   long* removed_at = nullptr);

}  // namespace records
