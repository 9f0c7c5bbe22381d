#include "records/text_file.h"

#include <fcntl.h>

#include "files/file.h"

namespace records {

std::string read_text_file(const std::string& name) {
    // Only a regular file opens, and the open cannot wait (File).
    files::File file = files::File::open(name, O_RDONLY);
    const std::string too_large = "larger than " + std::to_string(largest_text_file) + " bytes";
    if (file.size() > static_cast<std::int64_t>(largest_text_file))
        throw files::FileError(name, too_large);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) {
        // The file may have grown since it was opened.
        if (text.size() + n > largest_text_file) throw files::FileError(name, too_large);
        text.append(buffer, n);
    }
    file.close();
    return text;
}

}  // namespace records
