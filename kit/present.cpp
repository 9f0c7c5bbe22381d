// Presenting the model: one pass over the cells in screen order, choosing for each gap
// between changed cells the cheaper of a cursor move or rewriting the gap.
#include "kit/present.h"

#include <array>
#include <string_view>

namespace kit {

namespace {

constexpr int last_cell = screen_rows * screen_cols - 1;  // (25, 80): never written
// The clear of the first frame, in white on black: a terminal clears in the colours in force,
// and its own defaults (dark text on white on a light theme) are never what the model holds.
constexpr std::string_view clear_sequence = "\x1b[0;37;40m\x1b[2J\x1b[H";
constexpr int longest_move = 8;  // ESC[25;80H: no longer gap can be cheaper to rewrite

// PC colour numbers (1 blue, 4 red) in the order of the ANSI colours (31 red, 34 blue).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int fg;
    int bg;
};

// The smallest SGR change from pen `from` to colours `to` (empty when nothing changes).
// Bold and blink can only be turned off by a reset, so that is the only time one is sent; a
// reset leaves the terminal's default colours, so both colours are then set again.
std::string sgr(Pen from, Pen to) {
    if (from.fg == to.fg && from.bg == to.bg) return {};
    bool bold = to.fg & 8, blink = to.fg & 16;
    std::string params;
    auto add = [&](int value) {
        if (!params.empty()) params += ';';
        params += std::to_string(value);
    };
    const bool reset = ((from.fg & 8) && !bold) || ((from.fg & 16) && !blink);
    if (reset) add(0);
    if (bold && (reset || !(from.fg & 8))) add(1);
    if (blink && (reset || !(from.fg & 16))) add(5);
    if (reset || (to.fg & 7) != (from.fg & 7)) add(30 + ansi_colour[to.fg & 7]);
    if (reset || to.bg != from.bg) add(40 + ansi_colour[to.bg & 7]);
    if (params.empty()) return {};
    return "\x1b[" + params + "m";
}

std::string move(int row, int col) {
    if (row == 1 && col == 1) return "\x1b[H";
    if (col == 1) return "\x1b[" + std::to_string(row) + "H";
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

void append_cell(std::string& out, unsigned char ch, Charset charset) {
    if (charset == Charset::utf8) {
        append_utf8(out, cp437_to_unicode(ch));
    } else {
        out += static_cast<char>(cp437_stand_in(ch));
    }
}

Pen pen_of(const Cell& cell) {
    return Pen{cell.fg, cell.bg};
}

// A blank shows only its background, and blink (which some BBS terminals draw as a bright
// background); its foreground colour cannot be seen, so it is neither compared nor set.
bool looks_same(const Cell& a, const Cell& b) {
    if (a.ch != b.ch || a.bg != b.bg) return false;
    return a.ch == ' ' ? (a.fg & 16) == (b.fg & 16) : a.fg == b.fg;
}

// The pen that draws cell, starting from pen, with next the cell written after it (or
// null). A blank needs only its background and blink: it takes its own colours unless
// keeping the pen's costs less, counting the change that next will need.
Pen pen_for(Pen pen, const Cell& cell, const Cell* next) {
    Pen own = pen_of(cell);
    if (cell.ch != ' ') return own;
    Pen keep =
        (pen.fg & 16) && !(cell.fg & 16) ? Pen{7, cell.bg} : Pen{pen.fg | (cell.fg & 16), cell.bg};
    auto cost = [&](Pen p) {
        return sgr(pen, p).size() + (next ? sgr(p, pen_of(*next)).size() : 0);
    };
    return cost(own) <= cost(keep) ? own : keep;
}

// The cell as the terminal holds it once written with pen.
Cell drawn(const Cell& cell, Pen pen) {
    return Cell{cell.ch, static_cast<unsigned char>(pen.fg), static_cast<unsigned char>(pen.bg)};
}

// The bytes that write the shown cells [from, to) again, pen following along.
// last is the changed cell written after them.
std::string rewrite(const Screen& now, int from, int to, const Cell* last, Pen& pen,
                    Charset charset) {
    std::string out;
    for (int j = from; j < to; ++j) {
        const Cell* next = j + 1 < to ? &now.cells[j + 1] : last;
        Pen wanted = pen_for(pen, now.cells[j], next && next->ch != ' ' ? next : nullptr);
        out += sgr(pen, wanted);
        pen = wanted;
        append_cell(out, now.cells[j].ch, charset);
    }
    return out;
}

bool differs(const Shown& shown, const Screen& model, int i) {
    return i != last_cell && !looks_same(shown.screen.cells[i], model.cells[i]);
}

// The cell written right after cell i without a move, when it is not a blank.
const Cell* written_next(const Shown& shown, const Screen& model, int i) {
    int n = i + 1;
    if (n % screen_cols == 0 || !differs(shown, model, n) || model.cells[n].ch == ' ')
        return nullptr;
    return &model.cells[n];
}

// The cursor index after writing cell i; -1 after column 80, where terminals disagree.
int after_write(int i) {
    return (i % screen_cols == screen_cols - 1) ? -1 : i + 1;
}

int cursor_index(const Screen& s) {
    return (s.row - 1) * screen_cols + (s.col - 1);
}

}  // namespace

unsigned char cp437_stand_in(unsigned char b) {
    // Printable look-alikes for the glyphs of 0..31 (0 stays a blank); 127, the house, as "^".
    static constexpr std::array<unsigned char, 32> stand_ins = {
        ' ', 'o', 'o', '*', '*', '*', '*',  0xF9, 0xDB, 'o', 0xDB, 'o', 'o', 'd', 'd', '*',
        '>', '<', '|', '!', 'P', 'S', 0xDC, '|',  '^',  'v', '>',  '<', 'L', '-', '^', 'v'};
    if (b < 32) return stand_ins[b];
    if (b == 127) return '^';
    return b;
}

std::string present(Shown& shown, const Screen& model, Charset charset) {
    std::string out;
    Screen& now = shown.screen;
    if (!shown.known) {
        out = clear_sequence;
        now = Screen{};  // blanks, cursor home, pen 7 on 0
        shown.known = true;
    }
    Pen pen{now.fg, now.bg};
    int cursor = cursor_index(now);
    for (int i = 0; i < last_cell; ++i) {
        if (!differs(shown, model, i)) continue;
        const Cell& cell = model.cells[i];
        const Cell* next = written_next(shown, model, i);
        if (cursor != i) {
            // Rewrite a short gap on the same row when that is cheaper than moving.
            bool near = cursor >= 0 && cursor < i && cursor / screen_cols == i / screen_cols &&
                        i - cursor <= longest_move;
            std::string jump = move(i / screen_cols + 1, i % screen_cols + 1);
            Pen gap_pen = pen;
            std::string gap =
                near ? rewrite(now, cursor, i, &cell, gap_pen, charset) : std::string();
            if (near && gap.size() + sgr(gap_pen, pen_for(gap_pen, cell, next)).size() <
                            jump.size() + sgr(pen, pen_for(pen, cell, next)).size()) {
                out += gap;
                pen = gap_pen;  // the gap's cells look as they did
            } else {
                out += jump;
            }
        }
        Pen wanted = pen_for(pen, cell, next);
        out += sgr(pen, wanted);
        pen = wanted;
        append_cell(out, cell.ch, charset);
        now.cells[i] = drawn(cell, pen);
        cursor = after_write(i);
    }
    int target = cursor_index(model);
    if (cursor != target) out += move(model.row, model.col);
    now.row = model.row;
    now.col = model.col;
    now.wrap_pending = false;
    now.fg = pen.fg;
    now.bg = pen.bg;
    return out;
}

}  // namespace kit
