// The durable whole-file rewrite of a record file through a scratch file, and the replacement
// of a small file's contents (the README's "Whole-file rewrites" tells the steps and why). Cut
// short at any moment, the directory holds the old file or the new one; on a failure before
// the rename the original is left as it was and the files::FileError is thrown on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file.h"

namespace records {

// The new file could not be given the original's owner and group (the run is neither the
// file's owner nor root). Nothing was changed.
class OwnerNotKept : public files::FileError {
  public:
    using files::FileError::FileError;
};

// Rewrites the record file `name` with the records for which `keep` is true, in their order,
// through the scratch file `scratch_name` (both in the current directory, matched without
// regard to case; a missing original counts as empty). A link is rewritten at its end. The
// original is write-locked until the new file is in place; records appended meanwhile without
// the lock go through `keep` too. A partial record at the end is copied as it is, never
// offered to `keep`. Returns the number of records kept.
// `before`, when given, is called under the original's lock before the copy starts, with the
// original, its directory and its name there (to keep it as it was); what it throws ends the
// rewrite, the original untouched.
long rewrite_records(const std::string& name, const std::string& scratch_name,
                     std::size_t record_size,
                     const std::function<bool(std::string_view record)>& keep,
                     const std::function<void(files::File& original, int dir,
                                              const std::string& base)>& before = {});

// Rewrites the record file `name` with `record` put in as record n, the records from n onward
// moved one on (at the end when the file holds fewer than n - 1), the same way.
void insert_record(const std::string& name, const std::string& scratch_name,
                   std::size_t record_size, long n, std::string_view record);

// Replaces the whole contents of `name` with `contents` as replace_file does, only when
// `still(original)`, asked under the rewrite's lock, is true; returns whether it replaced.
bool replace_file_if(const std::string& name, const std::string& scratch_name,
                     std::string_view contents,
                     const std::function<bool(files::File& original)>& still);

// The same, but `complete`, called under the lock once every record has been offered to
// `keep` and the new file is written whole and flushed, before it takes the old one's place,
// may call the rewrite off by returning false: the original is then left as it was, the
// scratch file goes, and the result is none. It is given the new file (open for reading at
// any offset), to learn what the rewrite leaves before any other writer can add to it.
std::optional<long> rewrite_records_if(
    const std::string& name, const std::string& scratch_name, std::size_t record_size,
    const std::function<bool(std::string_view record)>& keep,
    const std::function<bool(files::File& replacement)>& complete,
    const std::function<void(files::File& original, int dir, const std::string& base)>& before =
        {});

// Replaces the whole contents of `name` (sysop.dat) with `contents` the same way, through the
// scratch file `scratch_name`. A missing original is created, in lower case.
void replace_file(const std::string& name, const std::string& scratch_name,
                  std::string_view contents);

// Rewrites the record file `name` (pl2.dat) with `record` as its record 1 and the original's
// records 2 onward, and a partial tail, as they are, through the scratch file `scratch_name`.
// A missing original is not created first: the rename makes it, whole, with the permissions a
// new file gets under the umask (and, made by root, its directory's owner and group, with
// group write when the directory has it).
void replace_first_record(const std::string& name, const std::string& scratch_name,
                          std::string_view record);

}  // namespace records
