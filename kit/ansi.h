// The ANSI interpreter: copies screen-file bytes into the screen model. It understands
// SGR (m), cursor position (H, f), cursor moves (A-D), erase (J, K), save and restore (s, u),
// CR, LF, BS and TAB; other sequences are skipped whole, as a terminal consumes them: escape
// sequences with intermediate bytes, and the control strings OSC, DCS, SOS, PM and APC up to
// their end (ST, BEL for OSC; CAN and SUB cancel). Numbers past the screen clamp to its edge.
// Screen files are CP437, whose bytes 128-159 are letters ("É", "¢"), so those bytes are
// drawn, never taken as 8-bit controls. Fed in pieces, a sequence split across two pieces
// still takes effect.
#pragma once

#include <string>
#include <string_view>

#include "kit/screen.h"

namespace kit {

class AnsiInterpreter {
  public:
    explicit AnsiInterpreter(Screen& screen);
    void feed(std::string_view bytes);

  private:
    enum class State { text, escape, escape_intermediate, csi, control_string, string_escape };
    void control(unsigned char ch);
    void escape(unsigned char ch);  // the byte after ESC
    void finish_csi(char final_byte);
    void select_graphic_rendition();
    void apply_colours();
    int parameter(size_t index, int fallback) const;

    Screen& screen_;
    State state_ = State::text;
    bool string_ends_at_bell_ = false;  // OSC: BEL ends it as ST does
    std::string params_;
    int base_fg_;  // 0..7 in the console's colour order
    bool bold_;
    bool blink_;
    int saved_row_ = 1;
    int saved_col_ = 1;
};

}  // namespace kit
