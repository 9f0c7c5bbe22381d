// 20,000 random keys (fixed seed) over caretaker in a game directory full of sample data,
// restarting it whenever it ends.
#include <gtest/gtest.h>

#include <iostream>

#include "util/key_storm.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

TEST(KeyStorm, CaretakerHoldsUp) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
    testutil::KeyStorm storm;
    storm.argv = {ORVANE_BIN_DIR "/caretaker"};
    storm.dir = dir.path();
    storm.files = testutil::game_files();
    const testutil::StormResult result = testutil::run_key_storm(storm);
    std::cout << result.runs << " runs\n";
    for (const std::string& f : result.faults) ADD_FAILURE() << f;
}

}  // namespace
