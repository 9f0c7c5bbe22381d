/*
 * Gives the second of the local minute, unless the process-wide fixed value is set, which is then
 * returned as it stands.
 */
#include "morvakia/clock.h"

#include <ctime>

namespace morvakia {

namespace {
std::optional<int> fixed_seconds;
}

int clock_seconds() {
    if (fixed_seconds) return *fixed_seconds;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec % 60;  // a leap second counts as 0
}

void set_fixed_seconds(std::optional<int> seconds) {
    fixed_seconds = seconds;
}

}  // namespace morvakia
