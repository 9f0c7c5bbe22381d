// Cases that need something this machine may lack (ptrace for strace, root, a tmpfs mount,
// faketime). On a developer's machine such a case is skipped with the reason; under CI
// (CI=true) it fails instead, since there it is the only proof of what it checks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace testutil {

// True when the environment says the tests run under CI (CI=true, as CI services set it).
inline bool under_ci() {
    const char* ci = getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace testutil

// Skips the running test with `why`, or fails it under CI. Like GTEST_SKIP it returns from the
// test function, so it is called in the test's own body.
#define SKIP_OR_FAIL_UNDER_CI(why)                                                  \
    do {                                                                            \
        if (testutil::under_ci()) FAIL() << (why) << " (a required case under CI)"; \
        GTEST_SKIP() << (why);                                                      \
    } while (0)
