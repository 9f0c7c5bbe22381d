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

// ORVANE_IDLE_SECONDS: the idle limit, 300 when unset or not a number; 0 turns it off, and
// more than a century counts as a century.
std::chrono::seconds idle_limit_from_environment();

class DoorKeys : public kit::KeySource {
  public:
    // Takes over those signals from the terminal while it lives.
    DoorKeys(kit::Terminal& terminal, int in_fd, kit::Charset charset, std::chrono::seconds idle);
    ~DoorKeys() override;
    DoorKeys(const DoorKeys&) = delete;
    DoorKeys& operator=(const DoorKeys&) = delete;

    unsigned char next_key() override;
    void present_if_due() override { terminal_.present_if_due(); }

  private:
    kit::Terminal& terminal_;
    int in_fd_;
    kit::KeyDecoder decoder_;
    std::chrono::seconds idle_;
    std::string keys_;  // decoded, not yet taken
    bool input_ended_ = false;
};

}  // namespace morvakia
