// Installation settings of caretaker, taken from the environment with sensible defaults.
#pragma once

#include <string>

namespace caretaker {

// ORVANE_CONTACT: where sysops report problems (shown on the contact screen).
std::string contact_address();
// ORVANE_SUPPORT_BBS: the board that supports the game (shown on the contact screen).
std::string support_board();

}  // namespace caretaker
