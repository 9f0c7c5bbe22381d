// A small reference terminal for checking the presenter: it knows only what the presenter may
// send (CSI H, CSI J, CSI m with 0, 1, 5, 30-37 and 40-47; CP437 bytes or UTF-8 text) and
// fails the property on anything else: a control byte outside those sequences, a sequence of
// another kind, or a character written past column 80 without a move first. UTF-8 is decoded
// with the tests' own CP437 table, so a wrong glyph in the kit's table shows as a wrong cell.
#pragma once

#include <string>
#include <string_view>

#include "kit/charset.h"
#include "kit/screen.h"

class ReferenceTerminal {
  public:
    explicit ReferenceTerminal(kit::Charset charset) : charset_(charset) {}
    void feed(std::string_view bytes);
    // The cells shown, as CP437 bytes with colours, and the cursor.
    const kit::Screen& shown() const { return screen_; }
    int row() const { return row_; }
    int col() const { return col_; }

  private:
    void sequence(std::string_view params, char final_byte);
    void glyph(unsigned char cp437);

    kit::Charset charset_;
    kit::Screen screen_;
    int row_ = 1, col_ = 1;  // col_ 81: past the last column, where terminals disagree
    int base_ = 7, bg_ = 0;
    bool bold_ = false, blink_ = false;
};
