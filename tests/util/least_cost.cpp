/*
 * Prices the redrawing of a screen without writing anything: the cells are walked in reading
 * order, and each one that looks different adds its bytes to a running total. Two pieces of state
 * pass from one changed cell to the next, the pen last set and the place where the cursor was
 * left. For each such cell a move is charged if the cursor is elsewhere, then pen_for chooses
 * between the cell's own colours and a cheaper equivalent, and sgr_bytes prices that choice.
 */
#include "util/least_cost.h"

#include <string>

#include "util/cp437_reference.h"

namespace testutil {

namespace {

using kit::Cell;
using kit::screen_cols;
using kit::screen_rows;

constexpr int last_cell = screen_rows * screen_cols - 1;  // (25, 80): never written
// Swaps the blue and red bits: colour 1 becomes 4, sent as 34 in front or 44 behind.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int fg;
    int bg;
};

// The SGR bytes from one pen to another; bold and blink go off only by a reset.
std::size_t sgr_bytes(Pen from, Pen to) {
    if (from.fg == to.fg && from.bg == to.bg) return 0;
    const bool bold = to.fg & 8, blink = to.fg & 16;
    std::string params;
    auto add = [&](int value) {
        if (!params.empty()) params += ';';
        params += std::to_string(value);
    };
    // A reset leaves the terminal's default colours: both colours are then set again.
    const bool reset = ((from.fg & 8) && !bold) || ((from.fg & 16) && !blink);
    // From {15, 0} to {7, 0} bold must go, so the parameters are "0;37;40", 7 characters, and with
    // ESC, [ and m the change costs 10 bytes.
    if (reset) add(0);
    if (bold && (reset || !(from.fg & 8))) add(1);
    if (blink && (reset || !(from.fg & 16))) add(5);
    if (reset || (to.fg & 7) != (from.fg & 7)) add(30 + ansi_colour[to.fg & 7]);
    if (reset || to.bg != from.bg) add(40 + ansi_colour[to.bg & 7]);
    return params.empty() ? 0 : params.size() + 3;
}

std::size_t move_bytes(int row, int col) {
    if (row == 1 && col == 1) return 3;
    // Column 1 is the default and can be left out: row 5 is ESC[5H, 4 bytes.
    if (col == 1) return std::to_string(row).size() + 3;
    return std::to_string(row).size() + std::to_string(col).size() + 4;
}

std::size_t cell_bytes(unsigned char ch, kit::Charset charset) {
    return charset == kit::Charset::utf8
               ? cp437_as_utf8(std::string(1, static_cast<char>(ch))).size()
               : 1;
}

// A blank shows only its background and blink.
bool looks_same(const Cell& a, const Cell& b) {
    if (a.ch != b.ch || a.bg != b.bg) return false;
    return a.ch == ' ' ? (a.fg & 16) == (b.fg & 16) : a.fg == b.fg;
}

// A blank keeps the pen's foreground when that costs less, counting the next cell's change.
Pen pen_for(Pen pen, const Cell& cell, const Cell* next) {
    const Pen own{cell.fg, cell.bg};
    if (cell.ch != ' ') return own;
    // Blink ends only by a reset, which loses the old foreground anyway, so 7 is taken then.
    const Pen keep =
        (pen.fg & 16) && !(cell.fg & 16) ? Pen{7, cell.bg} : Pen{pen.fg | (cell.fg & 16), cell.bg};
    auto cost = [&](Pen p) {
        return sgr_bytes(pen, p) + (next ? sgr_bytes(p, Pen{next->fg, next->bg}) : 0);
    };
    return cost(own) <= cost(keep) ? own : keep;
}

}  // namespace

std::size_t least_cost(const kit::Shown& shown, const kit::Screen& model, kit::Charset charset) {
    const kit::Screen from = shown.known ? shown.screen : kit::Screen{};
    std::size_t cost = shown.known ? 0 : std::string("\x1b[0;37;40m\x1b[2J\x1b[H").size();
    auto differs = [&](int i) {
        return i != last_cell && !looks_same(from.cells[i], model.cells[i]);
    };
    Pen pen{from.fg, from.bg};
    int cursor = shown.known ? (from.row - 1) * screen_cols + (from.col - 1) : 0;
    for (int i = 0; i < last_cell; ++i) {
        if (!differs(i)) continue;
        const Cell& cell = model.cells[i];
        const int n = i + 1;
        // A following blank is not counted, since its own pen is still open to choice.
        const Cell* next = n % screen_cols != 0 && differs(n) && model.cells[n].ch != ' '
                               ? &model.cells[n]
                               : nullptr;
        if (cursor != i) cost += move_bytes(i / screen_cols + 1, i % screen_cols + 1);
        const Pen wanted = pen_for(pen, cell, next);
        cost += sgr_bytes(pen, wanted) + cell_bytes(cell.ch, charset);
        pen = wanted;
        // After column 80 the cursor's place is not relied on: -1 matches no cell, so the next
        // changed cell pays for a move.
        cursor = i % screen_cols == screen_cols - 1 ? -1 : i + 1;
    }
    if (cursor != (model.row - 1) * screen_cols + (model.col - 1))
        cost += move_bytes(model.row, model.col);
    return cost;
}

}  // namespace testutil
