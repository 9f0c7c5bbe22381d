/*
 * Plays a byte stream onto a screen model and aborts at the first byte it can't accept. The feed
 * loop cuts the stream into escape sequences and single characters; sequences move the cursor,
 * clear the cells or change the current colours, and characters are stored with those colours.
 * Cursor and colours last from one feed to the next, so a second frame is drawn over the first.
 */
#include "reference_terminal.h"

#include <vector>

#include "fuzz_check.h"
#include "util/cp437_reference.h"

namespace {

// ANSI colour numbers to the console's.
constexpr int console_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Starts with one 0, so empty parameters read as a single 0 and a bare CSI m resets; "1;;5" gives
// 1, 0, 5.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> values{0};
    for (char c : params) {
        if (c == ';') {
            values.push_back(0);
        } else {
            FUZZ_CHECK(c >= '0' && c <= '9');
            values.back() = values.back() * 10 + (c - '0');
            // Checked after each digit, so the next multiplication by ten can't overflow.
            FUZZ_CHECK(values.back() <= 9999);
        }
    }
    return values;
}

}  // namespace

void ReferenceTerminal::glyph(unsigned char cp437) {
    // Column 81 is allowed as a resting place after a write to column 80, but the next glyph must
    // follow a cursor move.
    FUZZ_CHECK(col_ <= kit::screen_cols);
    screen_.cell(row_, col_) =
        kit::Cell{cp437, static_cast<unsigned char>(base_ + (bold_ ? 8 : 0) + (blink_ ? 16 : 0)),
                  static_cast<unsigned char>(bg_)};
    ++col_;
}

void ReferenceTerminal::sequence(std::string_view params, char final_byte) {
    const std::vector<int> n = numbers(params);
    switch (final_byte) {
        case 'H':
            row_ = params.empty() || n[0] == 0 ? 1 : n[0];
            col_ = n.size() < 2 || n[1] == 0 ? 1 : n[1];
            FUZZ_CHECK(row_ <= kit::screen_rows && col_ <= kit::screen_cols);
            break;
        case 'J':
            FUZZ_CHECK(n[0] == 2);
            // Erased cells take the current background but neither bold nor blink, and the cursor
            // stays put.
            for (kit::Cell& c : screen_.cells)
                c = kit::Cell{' ', static_cast<unsigned char>(base_),
                              static_cast<unsigned char>(bg_)};
            break;
        case 'm':
            // Values apply from left to right: "0;1;31" resets, sets bold, then maps 31 to base 4,
            // so glyphs get foreground 12.
            for (int v : n) {
                if (v == 0) {
                    base_ = 7, bg_ = 0, bold_ = blink_ = false;
                } else if (v == 1) {
                    bold_ = true;
                } else if (v == 5) {
                    blink_ = true;
                } else if (v >= 30 && v <= 37) {
                    base_ = console_colour[v - 30];
                } else if (v >= 40 && v <= 47) {
                    bg_ = console_colour[v - 40];
                } else {
                    FUZZ_CHECK(!"an SGR value the presenter does not use");
                }
            }
            break;
        default:
            FUZZ_CHECK(!"a sequence the presenter does not use");
    }
}

// No partial input is kept between calls, so each sequence or UTF-8 character must be complete
// within one call.
void ReferenceTerminal::feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 27) {
            FUZZ_CHECK(i + 1 < bytes.size() && bytes[i + 1] == '[');
            size_t end = i + 2;
            while (end < bytes.size() &&
                   (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
                ++end;
            FUZZ_CHECK(end < bytes.size());
            sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
            i = end + 1;
            continue;
        }
        // No other control byte, in either character set.
        FUZZ_CHECK(b >= 32 && b != 127);
        if (charset_ == kit::Charset::cp437 || b < 128) {
            glyph(b);
            ++i;
            continue;
        }
        // UTF-8: one code point, which must be a glyph of CP437 and not a C1 control.
        int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        FUZZ_CHECK(b >= 0xC2 && i + length <= bytes.size());
        // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 96 88 decodes
        // to U+2588.
        char32_t cp = b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            FUZZ_CHECK((c & 0xC0) == 0x80);
            cp = cp << 6 | (c & 0x3F);
        }
        FUZZ_CHECK(cp < 0x80 || cp > 0x9F);
        const auto back = testutil::cp437_from_glyph(cp);
        FUZZ_CHECK(back.has_value());
        glyph(*back);
        i += static_cast<size_t>(length);
    }
}
