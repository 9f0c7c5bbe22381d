#include "records/remove_file.h"

#include <errno.h>

#include "records/file.h"
#include "records/file_names.h"
#include "records/testing/seams.h"

namespace records {

void remove_every_spelling(const std::string& name) {
    for (const std::string& spelling : all_spellings(name)) remove_entry(spelling);
}

void remove_entry(const std::string& entry) {
    // Gone already (removed by someone else since the listing) is what was wanted.
    if (system_calls.unlink(AT_FDCWD, entry.c_str()) != 0 && errno != ENOENT)
        throw FileError(entry, errno);
}

}  // namespace records
