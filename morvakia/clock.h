// The seconds of the time of day (0 to 59), which decide the start-up skip. A test sets a
// fixed value to stand in for the clock.
#pragma once

#include <optional>

namespace morvakia {

int clock_seconds();
// While set, clock_seconds() returns `seconds`; std::nullopt goes back to the clock.
void set_fixed_seconds(std::optional<int> seconds);

}  // namespace morvakia
