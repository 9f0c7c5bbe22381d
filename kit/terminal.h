// The real console: raw keyboard mode while the program runs, the screen model presented
// as the differences from what the terminal shows, keys through the decoder. Restored on
// every way out: restore() or the destructor, and every signal whose default action ends the
// process (the handler puts the settings back and then dies of the signal as before).
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "kit/charset.h"
#include "kit/keyboard.h"
#include "kit/keys.h"
#include "kit/present.h"
#include "kit/screen.h"

namespace kit {

// What Ctrl-C, Ctrl-\ and Ctrl-Z are in raw mode: the terminal's signals (the sysop's way out
// of caretaker), or keys like any other (a caller's, who must not end a visit by them).
enum class ControlKeys { signals, keys };

class Terminal : public KeySource {
  public:
    // Raw mode on in_fd when it is a terminal; keys read as they come when it is not.
    Terminal(int in_fd, int out_fd, Charset charset, const Screen& model,
             ControlKeys control_keys = ControlKeys::signals);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Writes what changed in the model, in one write.
    void present();
    // present(), at most about every 100 ms: for progress drawn during long work.
    void present_if_due() override;
    // Presents, then waits for one key. Throws EndOfInput when the input ends or the
    // terminal goes away.
    unsigned char next_key() override;
    // Colours reset, cursor shown and on the last row, settings as before. Idempotent.
    void restore();

  private:
    void write_all(const std::string& bytes);
    bool read_more();  // false at end of input

    int in_fd_;
    int out_fd_;
    Charset charset_;
    const Screen& model_;
    KeyDecoder decoder_;
    Shown shown_;
    std::string keys_;  // decoded, not yet taken
    bool raw_ = false;
    bool drawn_ = false;
    bool restored_ = false;
    bool input_ended_ = false;
    termios saved_{};
    std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace kit
