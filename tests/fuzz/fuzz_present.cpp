// Any two screen models through the presenter, one after the other, fed to a reference
// terminal: after each, the terminal shows the model (all but the bottom-right cell, which is
// never written; a blank's foreground cannot be seen) with the cursor on the model's, and the
// bytes hold no control byte outside the presenter's own sequences.
#include <cstdint>

#include "kit/present.h"
#include "reference_terminal.h"
#include "screen_checks.h"

namespace {

// Applies 4-byte changes (cell index high, low, character, colours) and a final cursor.
const uint8_t* change(kit::Screen& s, const uint8_t* at, const uint8_t* end, int changes) {
    for (; changes > 0 && end - at >= 4; --changes, at += 4) {
        const int index = (at[0] << 8 | at[1]) % (kit::screen_rows * kit::screen_cols);
        s.cells[index] = kit::Cell{at[2], static_cast<unsigned char>(at[3] & 31),
                                   static_cast<unsigned char>(at[3] >> 5)};
    }
    if (end - at >= 2) {
        kit::move_to(s, 1 + at[0] % kit::screen_rows, 1 + at[1] % kit::screen_cols);
        at += 2;
    }
    return at;
}

// What the terminal should show for a cell of the model: in UTF-8 the cell's own glyph (0 as
// a blank), decoded back to its byte.
unsigned char expected_glyph(unsigned char ch, kit::Charset charset) {
    if (charset == kit::Charset::cp437) return kit::cp437_stand_in(ch);
    return ch == 0 ? ' ' : ch;
}

void check_shows(const ReferenceTerminal& t, const kit::Screen& model, kit::Charset charset) {
    for (int i = 0; i < kit::screen_rows * kit::screen_cols - 1; ++i) {
        const kit::Cell& want = model.cells[i];
        const kit::Cell& got = t.shown().cells[i];
        const unsigned char glyph = expected_glyph(want.ch, charset);
        FUZZ_CHECK(got.ch == glyph);
        FUZZ_CHECK(got.bg == want.bg);
        if (glyph == ' ') {
            FUZZ_CHECK((got.fg & 16) == (want.fg & 16));
        } else {
            FUZZ_CHECK(got.fg == want.fg);
        }
    }
    FUZZ_CHECK(t.row() == model.row && t.col() == model.col);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const kit::Charset charset = data[0] & 1 ? kit::Charset::utf8 : kit::Charset::cp437;
    const int first_changes = data[1];
    const uint8_t* at = data + 2;
    const uint8_t* end = data + size;
    ReferenceTerminal terminal(charset);
    kit::Shown shown;
    kit::Screen model;
    for (int frame = 0; frame < 2; ++frame) {
        at = change(model, at, end, frame == 0 ? first_changes : 1 << 30);
        terminal.feed(kit::present(shown, model, charset));
        check_shows(terminal, model, charset);
    }
    return 0;
}
