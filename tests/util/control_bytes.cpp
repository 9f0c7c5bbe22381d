/*
 * Scans text from the start and returns the first stray control or malformed UTF-8 with its byte
 * offset, or an empty string when there is none. Each pass of the loop steps over one whole unit:
 * a CSI sequence, a single byte or, in UTF-8, a sequence that utf8_length measures and decodes.
 */
#include "util/control_bytes.h"

#include <cctype>

namespace testutil {

namespace {

std::string at(std::size_t i, const char* what) {
    return std::string(what) + " at byte " + std::to_string(i);
}

// The length of the UTF-8 sequence at i, or 0 when it is malformed.
std::size_t utf8_length(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. C2
    // 9B starts as 2, then 2 << 6 | 0x1B gives 0x9B.
    cp = b & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

}  // namespace

std::string first_stray_control(std::string_view output, bool utf8) {
    std::size_t i = 0;
    while (i < output.size()) {
        const auto b = static_cast<unsigned char>(output[i]);
        if (b == 0x1B) {
            std::size_t j = i + 1;
            if (j >= output.size() || output[j] != '[') return at(i, "ESC not starting CSI");
            ++j;
            while (j < output.size() && (std::isdigit(static_cast<unsigned char>(output[j])) ||
                                         output[j] == ';' || output[j] == '?'))
                ++j;
            if (j >= output.size() || !std::isalpha(static_cast<unsigned char>(output[j])))
                return at(i, "unfinished CSI");
            i = j + 1;
        } else if (b < 0x20 || b == 0x7F) {
            return at(i, "C0 control or DEL");
        } else if (b < 0x80 || !utf8) {
            // Outside UTF-8 a byte from 0x80 up stands alone and passes.
            ++i;
        } else {
            char32_t cp = 0;
            const std::size_t n = utf8_length(output, i, cp);
            if (n == 0) return at(i, "malformed UTF-8");
            if (cp >= 0x80 && cp <= 0x9F) return at(i, "C1 control");
            i += n;
        }
    }
    return "";
}

}  // namespace testutil
