// 20,000 random keys (fixed seed) over caretaker, and over morvakia with a hand-off file and
// the control keys among its keys, in a game directory full of sample data, restarting the
// program whenever it ends.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "util/key_storm.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

void expect_holds_up(
    const std::string& program, const std::filesystem::path& dir,
    std::function<void()> before_start = [] {}, bool control_keys = false) {
    testutil::KeyStorm storm;
    storm.argv = {program};
    storm.dir = dir;
    storm.files = testutil::game_files();
    storm.before_start = std::move(before_start);
    storm.control_keys = control_keys;
    const testutil::StormResult result = testutil::run_key_storm(storm);
    std::cout << result.runs << " runs\n";
    for (const std::string& f : result.faults) ADD_FAILURE() << f;
}

class KeyStorm : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
    }
    testutil::TempDir dir;
};

TEST_F(KeyStorm, CaretakerHoldsUp) {
    expect_holds_up(ORVANE_BIN_DIR "/caretaker", dir.path());
}

// Each run takes the hand-off afresh, as the door game writes it before every visit. The
// caller's Ctrl-C, Ctrl-\ and Ctrl-Z are keys among the others.
TEST_F(KeyStorm, MorvakiaHoldsUp) {
    expect_holds_up(
        ORVANE_BIN_DIR "/morvakia", dir.path(),
        [&] { testutil::write_file(dir / "pltoigm.dat", "TILLY FERNWEATHER\r\n"); }, true);
}

}  // namespace
