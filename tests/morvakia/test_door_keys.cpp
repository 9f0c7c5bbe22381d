// The idle limit as ORVANE_IDLE_SECONDS sets it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "morvakia/door_keys.h"

namespace {

TEST(IdleLimit, ReadsTheSettingAndHoldsAnyValueTheClockCanAdd) {
    using std::chrono::seconds;
    const seconds century(100L * 366 * 24 * 60 * 60);
    struct Case {
        const char* value;  // nullptr: unset
        seconds limit;
    } cases[] = {{nullptr, seconds(300)},  {"", seconds(300)},
                 {"45", seconds(45)},      {"0", seconds(0)},
                 {"-5", seconds(300)},     {"12x", seconds(300)},
                 {"99999999999", century}, {"99999999999999999999999", century}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("ORVANE_IDLE_SECONDS", c.value, 1);
        else
            unsetenv("ORVANE_IDLE_SECONDS");
        const seconds limit = morvakia::idle_limit_from_environment();
        EXPECT_EQ(limit, c.limit);
        // The deadline a wait computes stays ahead of now.
        EXPECT_GE(std::chrono::steady_clock::now() + limit, std::chrono::steady_clock::now());
    }
    unsetenv("ORVANE_IDLE_SECONDS");
}

}  // namespace
