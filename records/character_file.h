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
// Writes the current record back to its file at its number (std::logic_error when there is
// no current record).
void save_current_record();
// Rewrites the file without the records whose Name equals `name`, through temp.dat. A current
// record of that file is released first, since its file is replaced.
void remove_by_name(const std::string& file_name, const std::string& name);

}  // namespace records
