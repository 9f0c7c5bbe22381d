// The built tidyup on the real clock, set from outside by faketime: nothing in the program
// stands in for the date, so the system date's own path decides which day file is today's.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ClockCase {
    const char* clock;  // the local time faketime sets
    const char* today;  // the day file that stays
};

// Each day file holds its own name, so a kept file shows it was left alone.
TEST(TidyupClock, KeepsTheDayFileOfTheDayOfTheMonthOnly) {
    testutil::TempDir probe;
    const testutil::RunResult usable =
        testutil::run_program({"faketime", "2026-03-07 12:00:00", "true"}, probe.path());
    if (usable.status == 127)
        SKIP_OR_FAIL_UNDER_CI("faketime is not installed; tests/run installs it");
    if (usable.status != 0) SKIP_OR_FAIL_UNDER_CI("faketime cannot run here: " + usable.err);

    // The month differs from the day, and the day is past 12 in one case, so a date read
    // day-first or month-first cannot pass for the other; noon keeps any time zone on the day.
    for (const ClockCase& c :
         {ClockCase{"2026-03-07 12:00:00", "07.dat"}, ClockCase{"2026-12-31 12:00:00", "31.dat"}}) {
        SCOPED_TRACE(c.clock);
        testutil::TempDir dir;
        for (const char* name : {"01.dat", "03.dat", "07.dat", "12.dat", "31.dat"})
            testutil::write_file(dir / name, std::string(name) + std::string(69, ' '));
        // The sanitizers' runtime must come first among the libraries unless told otherwise;
        // faketime preloads its own.
        const testutil::RunResult r =
            testutil::run_program({"env", "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0",
                                   "faketime", c.clock, ORVANE_BIN_DIR "/tidyup"},
                                  dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{c.today, "mail.dat"}));
        EXPECT_EQ(testutil::read_file(dir / c.today), std::string(c.today) + std::string(69, ' '));
    }
}

}  // namespace
