// The presenter: the bytes that turn what the terminal shows into the screen model.
// It writes only the cells that differ, with absolute cursor positioning (ESC[r;cH) and
// SGR colours, and never a cell as a control byte. A blank that differs from what is
// shown in its (unseen) foreground alone is left as it is. The bottom-right cell (25, 80)
// is never written: an ANSI-BBS terminal wraps at once after column 80 and would scroll.
#pragma once

#include <cstddef>
#include <string>

#include "kit/charset.h"
#include "kit/screen.h"

namespace kit {

// What the terminal shows: the cells, the real cursor (row, col) and the pen (fg, bg).
struct Shown {
    Screen screen;
    bool known = false;  // false at start (or after a resize): the next present clears first
};

// The bytes that make the terminal show model, after which shown matches it.
// The first present (shown.known false) starts ESC[0;37;40m ESC[2J ESC[H, a clear in white
// on black, and then writes the cells that differ from a blank screen. Colours are always
// sent explicitly, so no cell is left in the terminal's default colours, whatever its theme.
// Ends with the real cursor on the model's cursor.
std::string present(Shown& shown, const Screen& model, Charset charset);

// The byte that stands for a control byte (0..31, 127) in CP437 output.
unsigned char cp437_stand_in(unsigned char b);

}  // namespace kit
