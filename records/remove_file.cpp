#include "records/remove_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "files/file.h"
#include "files/file_names.h"
#include "files/testing/seams.h"

namespace records {

void remove_every_spelling(const std::string& name) {
    for (const std::string& spelling : files::all_spellings(name)) remove_entry(spelling);
}

void check_writable(const std::string& name) {
    for (const std::string& spelling : files::all_spellings(name)) {
        // Gone meanwhile, or a link to nothing, is nothing to keep.
        if (faccessat(AT_FDCWD, spelling.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
            throw files::FileError(spelling, errno);
    }
}

void remove_entry(const std::string& entry) {
    // Gone already (removed by someone else since the listing) is what was wanted.
    if (files::system_calls.unlink(AT_FDCWD, entry.c_str()) != 0 && errno != ENOENT)
        throw files::FileError(entry, errno);
}

}  // namespace records
