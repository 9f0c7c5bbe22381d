#include "morvakia/caller_terminal.h"

#include <algorithm>
#include <cstdlib>

namespace morvakia {

namespace {

// A longer limit is held to this (about 31 years), so the deadline stays within the clock.
constexpr long longest_idle_seconds = 1'000'000'000;

}  // namespace

std::chrono::seconds idle_limit_from_environment() {
    const char* value = std::getenv("ORVANE_IDLE_SECONDS");
    if (!value || !*value) return std::chrono::seconds(300);
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    if (*end != '\0' || seconds < 0) return std::chrono::seconds(300);
    return std::chrono::seconds(std::min(seconds, longest_idle_seconds));
}

kit::TerminalSettings caller_terminal_settings(std::chrono::seconds idle) {
    return {kit::ControlKeys::keys, kit::HangUp::ends_the_input, idle};
}

}  // namespace morvakia
