// The day file names for tests, made here from the day of the month: "01.dat" to "31.dat",
// and today's from the local clock. The records library's own naming is never used, so a
// date it reads day-first (or a name without its leading zero) fails the test.
#pragma once

#include <time.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace testutil {

// "07.dat" for the seventh.
inline std::string day_file(int day) {
    if (day < 1 || day > 31) throw std::logic_error("no such day of the month");
    char name[8];
    std::snprintf(name, sizeof name, "%02d.dat", day);
    return name;
}

// Today's day file by the local clock.
inline std::string today_day_file() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return day_file(local.tm_mday);
}

}  // namespace testutil
