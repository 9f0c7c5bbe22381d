// The real console: raw keyboard mode while the program runs, the screen model presented
// as the differences from what the terminal shows, keys through the decoder. Restored on
// every way out: restore() or the destructor, and every signal whose default action ends the
// process (the handler puts the settings back and then dies of the signal as before).
// One key wait serves both programs: it redraws after a resize or a return from Ctrl-Z, and
// for a caller it also ends on a hang-up signal or the idle limit, as on the end of input.
// No write ever blocks: a caller whose side stops reading holds up a frame only in a wait
// that a hang-up or a deadline ends, and the farewell goes out without waiting or not at all.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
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

// What SIGHUP, SIGTERM, SIGINT and SIGPIPE do: end the program as the other signals do (the
// sysop's editor), or end the input (a caller's visit, which must hand the character back).
enum class HangUp { ends_the_program, ends_the_input };

// Whose keys the terminal takes. The defaults are the sysop's.
struct TerminalSettings {
    ControlKeys control_keys = ControlKeys::signals;
    HangUp hang_up = HangUp::ends_the_program;
    // No byte from the keyboard for this long in a key wait (0: no limit) ends the input.
    std::chrono::seconds idle_limit{0};
    // How long an unfinished escape sequence waits for its next byte before it is taken as it
    // stands (a lone ESC is then the key 27): long enough for a slow link's cursor keys.
    std::chrono::milliseconds escape_wait{1000};
};

// A terminal's size in cells, as it reports it.
struct TerminalSize {
    int rows;
    int columns;
};

// ORVANE_ESCAPE_MS: the escape wait in whole milliseconds, 0 to 10,000; unset, or any other
// value, is 1,000.
std::chrono::milliseconds escape_wait_from_environment();

class Terminal : public KeySource {
  public:
    // Raw mode on in_fd when it is a terminal; keys read as they come when it is not. The
    // signal handlers are in place before the keyboard goes raw.
    Terminal(int in_fd, int out_fd, Charset charset, const Screen& model,
             TerminalSettings settings = {});
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Writes what changed in the model, in one write.
    void present();
    // present(), at most about every 100 ms: for progress drawn during long work.
    void present_if_due() override;
    // Presents, then waits for the next byte of a key (kit::read_key puts a key together).
    // Throws EndOfInput when the input ends or the terminal goes away; with
    // HangUp::ends_the_input also on a hang-up signal (even one that came before the wait),
    // and with an idle limit when it passes without a byte. Any byte restarts the limit,
    // bytes of keys no screen takes too. A caller who is gone so (ends_the_input, or the
    // idle limit) stops the waits, as stop_waiting() does.
    unsigned char next_key() override;
    // next_key(), but a change of the terminal's size also ends the wait: none then.
    std::optional<unsigned char> next_key_or_resize();
    // The size the terminal reports now; none when it reports none (not a terminal, 0 x 0).
    std::optional<TerminalSize> size() const;
    // Colours reset, cursor shown and on the last row, settings put back, then the signal
    // handlers removed. Idempotent. The farewell waits at most a second for room, and not at
    // all once waits are stopped or a hang-up came.
    void restore();

    // A frame the terminal cannot take at once is written as room comes; the wait for room
    // ends, and present() throws EndOfInput, on a hang-up signal (with HangUp::ends_the_input)
    // or when the idle limit of the current (or last) key wait passes, and waits are stopped
    // from then on.
    // The caller is gone: from now on nothing waits for room in the output; what the terminal
    // does not take at once is dropped (and present() throws EndOfInput).
    void stop_waiting();
    // True once waits are stopped: by stop_waiting(), a wait cut short, the caller gone.
    bool waits_stopped() const { return waits_stopped_; }
    // For a wait of another kind (a lock another program holds) that began `waited` ago:
    // whether the caller is gone as a key wait would find, by a hang-up signal (with
    // HangUp::ends_the_input), by the idle limit passed since that wait began, or before. A
    // caller gone stops the waits, and every key wait from then on ends at once with
    // EndOfInput.
    bool caller_gone(std::chrono::steady_clock::duration waited);

  private:
    // All of `bytes`, waiting for room until `deadline`; EndOfInput when cut short.
    void write_all(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
    bool wait_for_room(std::chrono::steady_clock::time_point deadline);
    bool read_more();  // false at end of input
    std::optional<unsigned char> wait_for_key(bool resize_ends_it);
    // The caller is gone: no more waits for the output, and the key wait ends.
    [[noreturn]] void gone();

    int in_fd_;
    int out_fd_;
    Charset charset_;
    const Screen& model_;
    TerminalSettings settings_;
    KeyDecoder decoder_;
    Shown shown_;
    std::string keys_;  // decoded, not yet taken
    bool raw_ = false;
    bool drawn_ = false;
    bool restored_ = false;
    bool input_ended_ = false;
    bool waits_stopped_ = false;
    bool caller_gone_ = false;  // a hang-up or the idle limit ended a wait
    int out_flags_ = -1;        // the output's file status flags as found
    // The idle limit's end in the current (or last) key wait; max without a limit.
    std::chrono::steady_clock::time_point idle_deadline_ =
        std::chrono::steady_clock::time_point::max();
    // The escape wait's end: from the last byte read while a sequence is unfinished.
    std::chrono::steady_clock::time_point escape_deadline_{};
    termios saved_{};
    std::chrono::steady_clock::time_point last_present_{};
};

// Writes text to fd (stderr after restore(), which may be the same stalled terminal) only as
// far as fd takes it at once, never waiting: for messages after the caller is gone.
void write_at_once(int fd, std::string_view text);

}  // namespace kit
