/*
 * Gathers the file's bytes unchanged in pieces of up to 4096, until a read returns 0 at its end.
 */
#include "morvakia/text_file.h"

#include <fcntl.h>

#include "records/file.h"

namespace morvakia {

std::string read_text_file(const std::string& name) {
    records::File file = records::File::open(name, O_RDONLY);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    file.close();
    return text;
}

}  // namespace morvakia
