// A small reference terminal for the presenter's output: it knows absolute moves, SGR
// colours and the clear, wraps at once after column 80 (as ANSI-BBS terminals do, so a write
// of the bottom-right cell would scroll it), notes anything else as a fault, and decodes UTF-8
// with the tests' own CP437 table. It starts, and is left by a reset, in colours of its own
// for the terminal's defaults, so a cell left in them shows as wrong. Header only.
#pragma once

#include <string>
#include <vector>

#include "kit/charset.h"
#include "kit/screen.h"
#include "util/cp437_reference.h"

namespace testutil {

// ANSI colour order back to PC colour numbers (the same swap both ways).
inline constexpr int reference_pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal's default colours: outside the model's foregrounds 0..31 and backgrounds 0..7.
inline constexpr int reference_default_fg = 64, reference_default_bg = 8;

struct ReferenceScreen {
    ReferenceScreen() {
        screen.cells.fill(kit::Cell{'?', reference_default_fg, reference_default_bg});
        screen.fg = reference_default_fg;
        screen.bg = reference_default_bg;
    }
    kit::Screen screen;  // cells, cursor, and pen (fg with 8 bold, 16 blink)
    bool scrolled = false;
    bool wrote_bottom_right = false;
    std::vector<std::string> faults;

    void sgr(const std::vector<int>& params) {
        for (int p : params) {
            if (p == 0) {
                screen.fg = reference_default_fg;
                screen.bg = reference_default_bg;
            } else if (p == 1) {
                screen.fg |= 8;
            } else if (p == 5) {
                screen.fg |= 16;
            } else if (p >= 30 && p <= 37) {
                screen.fg = (screen.fg & 24) | reference_pc_colour[p - 30];
            } else if (p >= 40 && p <= 47) {
                screen.bg = reference_pc_colour[p - 40];
            } else {
                faults.push_back("SGR " + std::to_string(p));
            }
        }
    }

    void print(unsigned char ch) {
        if (screen.row == 25 && screen.col == 80) wrote_bottom_right = true;
        screen.cell(screen.row, screen.col) = kit::Cell{ch, static_cast<unsigned char>(screen.fg),
                                                        static_cast<unsigned char>(screen.bg)};
        if (++screen.col > 80) {
            screen.col = 1;
            if (screen.row == 25) {
                scrolled = true;
            } else {
                ++screen.row;
            }
        }
    }

    void apply(const std::string& bytes, kit::Charset charset) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 27) {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                    faults.push_back("bare ESC");
                    continue;
                }
                std::vector<int> params{0};
                bool any = false;
                size_t j = i + 2;
                for (; j < bytes.size(); ++j) {
                    char c = bytes[j];
                    if (c >= '0' && c <= '9') {
                        params.back() = params.back() * 10 + (c - '0');
                        any = true;
                    } else if (c == ';') {
                        params.push_back(0);
                    } else {
                        break;
                    }
                }
                char final = j < bytes.size() ? bytes[j] : '\0';
                if (final == 'H') {
                    screen.row = params.size() > 0 && params[0] ? params[0] : 1;
                    screen.col = params.size() > 1 && params[1] ? params[1] : 1;
                } else if (final == 'm') {
                    sgr(params);
                } else if (final == 'J' && any && params[0] == 2) {
                    // A clear fills the screen in the colours in force.
                    screen.cells.fill(kit::Cell{' ', static_cast<unsigned char>(screen.fg),
                                                static_cast<unsigned char>(screen.bg)});
                    if (bytes.compare(j + 1, 3, "\x1b[H") != 0) faults.push_back("2J without H");
                } else {
                    faults.push_back(std::string("CSI ") + final);
                }
                i = j;
            } else if (b < 32 || b == 127) {
                faults.push_back("control byte " + std::to_string(b));
            } else if (charset == kit::Charset::cp437 || b < 128) {
                print(b);
            } else {
                const auto one = decode_utf8(bytes, i);
                if (!one) {
                    faults.push_back("malformed UTF-8");
                    continue;
                }
                i += one->second - 1;
                auto ch = cp437_from_glyph(one->first);
                if (!ch || one->first == 0x7F) faults.push_back("unknown glyph");
                print(ch.value_or('?'));
            }
        }
    }
};

}  // namespace testutil
