/*
 * Puts a limit on lock waits: the environment setting is parsed into a file-wide number of
 * seconds, and a hook given to the files library throws once a wait reaches it.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "files/file_error.h"
#include "files/lock_wait.h"
#include "tidyup/tidyup.h"

namespace tidyup {

namespace {

constexpr long default_lock_seconds = 60;
// A longer limit is held to this (about 31 years), so the sum stays within the clock.
constexpr long longest_lock_seconds = 1'000'000'000;

long lock_seconds = default_lock_seconds;

void give_up_after_limit(const std::string& name, std::chrono::steady_clock::duration waited,
                         files::LockWait state) {
    if (state == files::LockWait::waiting && waited >= std::chrono::seconds(lock_seconds))
        throw files::FileError(
            name, "still in use after " + std::to_string(lock_seconds) + " s; not changed");
}

}  // namespace

long lock_limit(const char* value) {
    if (!value || !*value) return default_lock_seconds;
    long seconds = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return default_lock_seconds;
        // Clamping after every digit keeps the product small however long the string is:
        // 99999999999 stays at 1000000000. "90" gives 9, then 90, while "0", "-5" and "5s" all end
        // as the default 60.
        seconds = std::min(seconds * 10 + (*c - '0'), longest_lock_seconds);
    }
    return seconds >= 1 ? seconds : default_lock_seconds;
}

void give_up_lock_waits() {
    lock_seconds = lock_limit(std::getenv("ORVANE_LOCK_SECONDS"));
    files::lock_wait_hook = give_up_after_limit;
}

}  // namespace tidyup
