// The character files (player.dat, sysbunch.dat) and their record operations. The current
// record is the one an edit screen works on: the open file, the record's number and the
// record itself; changes are made to it in memory and written with save_current_record.
#pragma once

#include <optional>
#include <string>

#include "records/character.h"
#include "records/record_file.h"

namespace records {

struct CurrentRecord {
    std::optional<RecordFile> file;
    long number = 0;
    Character character;
    std::string held;  // the bytes last read or written at `number` (see held_record.h)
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
// Opens the file and makes the record holding `held` (record n, or the only one holding
// those bytes: held_record.h) the current record, with the file left open. False, with the
// current record cleared, when no single record holds them.
bool open_record(const std::string& file_name, long n, const std::string& held);
// Writes the current record back to the record that holds the bytes last read or written
// (std::logic_error when there is no current record). False, with nothing written, when no
// single record holds them any more: the record was changed elsewhere.
bool save_current_record();
// Rewrites the file without the records whose Name equals `name`, through temp.dat. A current
// record of that file is released first, since its file is replaced.
void remove_by_name(const std::string& file_name, const std::string& name);
// Rewrites the file without the one record holding `held` (record n, or the only one holding
// them), through temp.dat; false when no single record does. A current record of that file is
// released first. `removed_at`, when given, is told the record's number.
bool remove_record(const std::string& file_name, long n, const std::string& held,
                   long* removed_at = nullptr);

}  // namespace records
