/*
 * Copies text byte by byte, spelling out in octal the bytes a terminal could obey.
 */
#include "files/printable.h"

namespace files {

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127 && (b < 0x80 || b > 0x9F)) {
            shown += c;
            continue;
        }
        // Two bits, then three and three: 0x9B gives 2, 3, 3, written \233.
        shown += '\\';
        shown += static_cast<char>('0' + (b >> 6));
        shown += static_cast<char>('0' + ((b >> 3) & 7));
        shown += static_cast<char>('0' + (b & 7));
    }
    return shown;
}

}  // namespace files
