// The system date as month-day-year text, "mm-dd-yyyy" (two-digit month and day, four-digit
// year). A test sets a fixed date to stand in for the clock.
#pragma once

#include <optional>
#include <string>

namespace records {

std::string date_text();
// While set, date_text() returns `date`; std::nullopt goes back to the clock.
void set_fixed_date(std::optional<std::string> date);

}  // namespace records
