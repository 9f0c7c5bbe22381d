// The ANSI interpreter: copies screen-file bytes into the screen model. It understands
// SGR (m), cursor position (H, f), cursor moves (A-D), erase (J, K), save and restore (s, u),
// CR, LF, BS and TAB; other sequences are skipped. Fed in pieces, a sequence split across
// two pieces still takes effect.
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
    enum class State { text, escape, csi };
    void control(unsigned char ch);
    void finish_csi(char final_byte);
    void select_graphic_rendition();
    void apply_colours();
    int parameter(size_t index, int fallback) const;

    Screen& screen_;
    State state_ = State::text;
    std::string params_;
    int base_fg_;  // 0..7 in the console's colour order
    bool bold_;
    bool blink_;
    int saved_row_ = 1;
    int saved_col_ = 1;
};

}  // namespace kit
