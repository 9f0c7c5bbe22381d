// The real console: raw keyboard mode while the program runs, the screen model presented
// as the differences from what the terminal shows, keys through the decoder. Restored on
// every way out: restore() or the destructor, and every signal whose default action ends the
// process (the handler puts the settings back and then dies of the signal as before).
// No write ever blocks: a caller whose side stops reading holds up a frame only in a wait
// that a hang-up or a deadline ends, and the farewell goes out without waiting or not at all.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>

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
    // The farewell waits at most a second for room, and not at all once waits are stopped.
    void restore();

    // Waits for room in the output. A frame the terminal cannot take at once is written as
    // room comes; the wait ends, and present() throws EndOfInput, when `fd` turns readable
    // (-1: no such descriptor) or the deadline passes, and waits are stopped from then on.
    void set_wake_fd(int fd);
    void set_output_deadline(std::chrono::steady_clock::time_point deadline);
    // The caller is gone: from now on nothing waits for room in the output; what the terminal
    // does not take at once is dropped (and present() throws EndOfInput).
    void stop_waiting();

  private:
    // All of `bytes`, waiting for room until `deadline`; EndOfInput when cut short.
    void write_all(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
    bool wait_for_room(std::chrono::steady_clock::time_point deadline);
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
    bool waits_stopped_ = false;
    int out_flags_ = -1;  // the output's file status flags as found
    int wake_fd_ = -1;
    std::chrono::steady_clock::time_point output_deadline_ =
        std::chrono::steady_clock::time_point::max();
    termios saved_{};
    std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace kit
