/*
 * Runs a state machine over the bytes: plain ones are drawn or act as controls, while ESC leads
 * through escape() to a CSI sequence, a control string or a short escape. CSI parameters gather in
 * params_ until the final byte, when finish_csi changes the cursor, cells or colours of the
 * screen. State, parameters and saved cursor live in the object, so they outlast a call to feed.
 * Base colour, bold and blink are kept apart and joined in apply_colours.
 */
#include "kit/ansi.h"

#include <algorithm>
#include <vector>

namespace kit {

namespace {

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) in the
// console's order (black, blue, green, cyan, red, magenta, brown, white).
constexpr int console_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Splits at each ';' and yields -1 for an empty field, so the result has at least one value: ""
// gives {-1}, "1;;5" gives {1, -1, 5}.
std::vector<int> split_parameters(const std::string& text) {
    std::vector<int> values;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        int value = -1;  // empty: the default
        if (end > start) {
            // Saturating, so a huge number means "as far as it goes", never an overflow.
            value = 0;
            // Stops at the first byte that is no digit, so "?25" reads as 0.
            for (size_t i = start; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
                value = std::min(9999, value * 10 + (text[i] - '0'));
        }
        values.push_back(value);
        start = end + 1;
    }
    return values;
}

// Positions count from 1 and both ends are erased. Cells lie row after row, so one run of indices
// covers several lines; with 80 columns, row 2, column 1 is index 80.
void erase_cells(Screen& s, int from_row, int from_col, int to_row, int to_col) {
    const Cell blank{' ', static_cast<unsigned char>(s.fg), static_cast<unsigned char>(s.bg)};
    const int first = (from_row - 1) * screen_cols + (from_col - 1);
    const int last = (to_row - 1) * screen_cols + (to_col - 1);
    for (int i = first; i <= last; ++i) s.cells[i] = blank;
}

}  // namespace

// Takes the screen's foreground apart: 12 becomes base 4 with bold set.
AnsiInterpreter::AnsiInterpreter(Screen& screen)
    : screen_(screen),
      base_fg_(screen.fg & 7),
      bold_((screen.fg & 8) != 0),
      blink_((screen.fg & 16) != 0) {}

// The fallback stands in for a missing or empty parameter, but a written 0 comes back as 0;
// callers that need at least 1 apply std::max.
int AnsiInterpreter::parameter(size_t index, int fallback) const {
    const std::vector<int> values = split_parameters(params_);
    if (index >= values.size() || values[index] < 0) return fallback;
    return values[index];
}

// Joins the three parts, so a new colour keeps an earlier bold: base 6 with bold gives 6 + 8 = 14.
void AnsiInterpreter::apply_colours() {
    set_colours(screen_, base_fg_ + (bold_ ? 8 : 0) + (blink_ ? 16 : 0), screen_.bg);
}

void AnsiInterpreter::select_graphic_rendition() {
    // Values apply from left to right, and an empty one resets like 0, so "0;1;33" ends as base 6
    // with bold.
    for (int value : split_parameters(params_)) {
        if (value <= 0) {
            base_fg_ = 7;
            bold_ = blink_ = false;
            screen_.bg = 0;
        } else if (value == 1) {
            bold_ = true;
        } else if (value == 5 || value == 6) {
            blink_ = true;
        } else if (value == 22) {
            bold_ = false;
        } else if (value == 25) {
            blink_ = false;
        } else if (value >= 30 && value <= 37) {
            base_fg_ = console_colour[value - 30];
        } else if (value == 39) {
            base_fg_ = 7;
        } else if (value >= 40 && value <= 47) {
            screen_.bg = console_colour[value - 40];
        } else if (value == 49) {
            screen_.bg = 0;
        } else if (value >= 90 && value <= 97) {
            base_fg_ = console_colour[value - 90];
            bold_ = true;
        } else if (value >= 100 && value <= 107) {
            screen_.bg = console_colour[value - 100];
        }
    }
    apply_colours();
}

void AnsiInterpreter::finish_csi(char final_byte) {
    Screen& s = screen_;
    // A count of 0 moves one step, like a missing one.
    const int n = std::max(1, parameter(0, 1));
    switch (final_byte) {
        case 'm':
            select_graphic_rendition();
            break;
        case 'H':
        case 'f':
            move_to(s, std::max(1, parameter(0, 1)), std::max(1, parameter(1, 1)));
            break;
        case 'A':
            move_to(s, s.row - n, s.col);
            break;
        case 'B':
            move_to(s, s.row + n, s.col);
            break;
        case 'C':
            move_to(s, s.row, s.col + n);
            break;
        case 'D':
            move_to(s, s.row, s.col - n);
            break;
        case 'J': {
            const int mode = parameter(0, 0);
            // Modes 0 and 1 both include the cursor's own cell and leave the cursor where it is.
            if (mode == 0) erase_cells(s, s.row, s.col, screen_rows, screen_cols);
            if (mode == 1) erase_cells(s, 1, 1, s.row, s.col);
            if (mode == 2) {
                // As on the PC console, a full clear also homes the cursor.
                erase_cells(s, 1, 1, screen_rows, screen_cols);
                move_to(s, 1, 1);
            }
            break;
        }
        case 'K': {
            const int mode = parameter(0, 0);
            if (mode == 0) erase_cells(s, s.row, s.col, s.row, screen_cols);
            if (mode == 1) erase_cells(s, s.row, 1, s.row, s.col);
            if (mode == 2) erase_cells(s, s.row, 1, s.row, screen_cols);
            break;
        }
        case 's':
            saved_row_ = s.row;
            saved_col_ = s.col;
            break;
        case 'u':
            // With nothing saved yet this goes to row 1, column 1.
            move_to(s, saved_row_, saved_col_);
            break;
        default:
            break;  // unknown sequences are skipped
    }
}

void AnsiInterpreter::control(unsigned char ch) {
    Screen& s = screen_;
    switch (ch) {
        case '\r':
            s.col = 1;
            // Without this, a wrap left pending at the last column would send the next character
            // to the following line instead of the start of this one.
            s.wrap_pending = false;
            break;
        case '\n': {
            // A line feed moves down without returning to column 1, so the column is put back
            // after new_line.
            const int col = s.col;
            new_line(s);
            s.col = col;
            break;
        }
        case '\b':
            move_to(s, s.row, s.col - 1);
            break;
        case '\t':
            // Stops are at 9, 17, 25 and so on: columns 1 to 8 go to 9, and a stop past the last
            // column is held at the edge.
            move_to(s, s.row, std::min(screen_cols, (s.col - 1) / 8 * 8 + 9));
            break;
        case 0:
        case 7:
            break;  // NUL and the bell draw nothing
        default:
            put_char(s, ch);  // other control bytes are CP437 glyphs
            break;
    }
}

void AnsiInterpreter::escape(unsigned char ch) {
    switch (ch) {
        case '[':
            state_ = State::csi;
            // Emptied here so that the numbers of an earlier sequence do not leak into this one.
            params_.clear();
            break;
        case ']':  // OSC
        case 'P':  // DCS
        case 'X':  // SOS
        case '^':  // PM
        case '_':  // APC
            state_ = State::control_string;
            string_ends_at_bell_ = ch == ']';
            break;
        case 27:
            state_ = State::escape;
            break;
        default:
            // An intermediate byte waits for its final byte; a final byte ends a two-byte
            // escape, which is skipped.
            state_ = ch >= 0x20 && ch <= 0x2f ? State::escape_intermediate : State::text;
            break;
    }
}

void AnsiInterpreter::feed(std::string_view bytes) {
    for (char byte : bytes) {
        const auto ch = static_cast<unsigned char>(byte);
        switch (state_) {
            case State::text:
                if (ch == 27) {
                    state_ = State::escape;
                } else if (ch < 32) {
                    control(ch);
                } else {
                    put_char(screen_, ch);
                }
                break;
            case State::escape:
                escape(ch);
                break;
            case State::escape_intermediate:
                // ESC, intermediates 0x20-0x2F, then one final byte: all skipped.
                if (ch == 27) {
                    state_ = State::escape;
                } else if (ch < 0x20 || ch > 0x2f) {
                    state_ = State::text;
                }
                break;
            case State::control_string:
                if (ch == 27) {
                    state_ = State::string_escape;
                } else if ((ch == 7 && string_ends_at_bell_) || ch == 0x18 || ch == 0x1a) {
                    state_ = State::text;
                }
                break;
            case State::string_escape:
                // ESC \\ is the string terminator; ESC and anything else ends the string and
                // starts a new escape sequence, as terminals do.
                state_ = State::text;
                // escape() sets the next state itself, so ESC [ inside a string opens a CSI
                // sequence.
                if (ch != '\\') escape(ch);
                break;
            case State::csi:
                if (ch >= 0x40 && ch <= 0x7e) {
                    finish_csi(static_cast<char>(ch));
                    state_ = State::text;
                } else if (params_.size() < 64) {
                    // Bytes past 64 are dropped, which bounds the memory used; the sequence still
                    // runs to its final byte and acts on what was kept.
                    params_ += static_cast<char>(ch);
                }
                break;
        }
    }
}

}  // namespace kit
