// The check that presenter output cannot drive a terminal: it may hold no control byte outside
// the presenter's own CSI sequences (ending in H, m, J, l or h), and in UTF-8 no C1 code point.
// Header only, for the hostile-text tests of every editor.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "kit/charset.h"

namespace testutil {

inline std::vector<std::string> control_faults(const std::string& out, kit::Charset charset) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == 27) {
            std::size_t j = i + 1;
            if (j >= out.size() || out[j] != '[') {
                faults.push_back("ESC not starting CSI at " + std::to_string(i));
                continue;
            }
            for (++j; j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) ||
                                         out[j] == ';' || out[j] == '?');
                 ++j) {
            }
            if (j >= out.size() || std::string("HmJlh").find(out[j]) == std::string::npos)
                faults.push_back("CSI ending in " + std::string(1, out[j]));
            i = j;
        } else if (b < 32 || b == 127) {
            faults.push_back("control byte " + std::to_string(b));
        } else if (charset == kit::Charset::utf8 && b == 0xC2 && i + 1 < out.size() &&
                   static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
            faults.push_back("C1 code point at " + std::to_string(i));
        }
    }
    return faults;
}

}  // namespace testutil
