/*
 * Reads a file block by block into a string, checking the limit before and during the read.
 */
#include "files/read_whole.h"

#include <fcntl.h>

#include "files/file.h"

namespace files {

std::string read_whole(const std::string& name, std::size_t limit) {
    File file = File::open(name, O_RDONLY);
    const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
    if (static_cast<unsigned long long>(file.size()) > limit) throw FileError(name, too_large);
    std::string bytes;
    char block[65536];
    while (const std::size_t got = file.read(block, sizeof block)) {
        // Checked before appending, so the string stays within limit even when the file outgrows
        // the size tested above.
        if (bytes.size() + got > limit) throw FileError(name, too_large);
        bytes.append(block, got);
    }
    file.close();
    return bytes;
}

}  // namespace files
