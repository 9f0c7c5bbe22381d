/*
 * Reads the environment afresh at each call and falls back to built-in texts.
 */
#include "caretaker/shell/settings.h"

#include <cstdlib>

namespace caretaker {

namespace {

std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return (value && *value) ? value : fallback;
}

}  // namespace

std::string contact_address() {
    return setting("ORVANE_CONTACT", "orvane-support@example.org");
}

std::string support_board() {
    return setting("ORVANE_SUPPORT_BBS", "bbs.example.org (telnet)");
}

}  // namespace caretaker
