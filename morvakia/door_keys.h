// The caller's keys: the terminal presents the screen, and keys are read here so that a
// caller who hangs up (end of input, SIGHUP, SIGTERM, SIGINT, SIGPIPE) or presses nothing for the
// idle limit ends the wait with kit::EndOfInput, and the module hands the character back.
#pragma once

#include <chrono>
#include <string>

#include "kit/keyboard.h"
#include "kit/keys.h"
#include "kit/terminal.h"

namespace morvakia {

// ORVANE_IDLE_SECONDS: the idle limit, 300 when unset or not a number; 0 turns it off; a
// longer limit than about 31 years is held to that.
std::chrono::seconds idle_limit_from_environment();

class DoorKeys : public kit::KeySource {
  public:
    // Takes over those signals from the terminal while it lives; while it lives they also end
    // the terminal's waits for room in the output, and so does the idle limit.
    DoorKeys(kit::Terminal& terminal, int in_fd, kit::Charset charset, std::chrono::seconds idle);
    ~DoorKeys() override;
    DoorKeys(const DoorKeys&) = delete;
    DoorKeys& operator=(const DoorKeys&) = delete;

    unsigned char next_key() override;
    void present_if_due() override { terminal_.present_if_due(); }

  private:
    // The caller is gone: no more waits for the output, and the key wait ends.
    [[noreturn]] void gone();

    kit::Terminal& terminal_;
    int in_fd_;
    kit::KeyDecoder decoder_;
    std::chrono::seconds idle_;
    std::string keys_;  // decoded, not yet taken
    bool input_ended_ = false;
};

}  // namespace morvakia
