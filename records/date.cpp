/*
 * Formats the local date from the clock at each call, unless set_fixed_date has stored a text,
 * which is then returned exactly as given.
 */
#include "records/date.h"

#include <time.h>

#include <utility>

namespace records {
namespace {

std::optional<std::string> fixed_date;

}  // namespace

std::string date_text() {
    if (fixed_date) return *fixed_date;
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[16];
    strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

void set_fixed_date(std::optional<std::string> date) {
    fixed_date = std::move(date);
}

}  // namespace records
