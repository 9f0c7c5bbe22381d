// Checks the bytes a screen sent to the terminal: no control byte but the terminal code's own
// sequences, and drawn on a reference terminal they show every cell of the model, a cell
// holding a control byte as a printable character. Header only.
#pragma once

#include <string>

#include "kit/charset.h"
#include "kit/screen.h"
#include "util/control_bytes.h"
#include "util/reference_screen.h"

namespace testutil {

// "" when `sent` is safe and shows `model`, else what is wrong.
inline std::string sent_shows_safely(std::string sent, const kit::Screen& model,
                                     kit::Charset charset) {
    const bool utf8 = charset == kit::Charset::utf8;
    if (std::string stray = first_stray_control(sent, utf8); !stray.empty()) return stray;
    // The farewell: colours reset, cursor shown and on the last row.
    const std::string farewell = "\x1b[0m\x1b[?25h\x1b[25H";
    if (sent.size() < farewell.size() ||
        sent.compare(sent.size() - farewell.size(), farewell.size(), farewell) != 0)
        return "no farewell at the end";
    sent.resize(sent.size() - farewell.size());
    ReferenceScreen ref;
    ref.apply(sent, charset);
    if (!ref.faults.empty()) return ref.faults.front();
    if (ref.scrolled) return "scrolled";
    for (int r = 1; r <= kit::screen_rows; ++r) {
        for (int c = 1; c <= kit::screen_cols; ++c) {
            if (r == kit::screen_rows && c == kit::screen_cols) continue;  // never written
            const unsigned char want = model.cell(r, c).ch, got = ref.screen.cell(r, c).ch;
            const bool control = want < 32 || want == 127;
            const bool right = utf8 ? got == (want == 0 ? ' ' : want)
                                    : (control ? got >= 32 && got != 127 : got == want);
            if (!right)
                return "cell " + std::to_string(r) + "," + std::to_string(c) + " shows " +
                       std::to_string(got) + " for " + std::to_string(want);
        }
    }
    return "";
}

}  // namespace testutil
