// Screens on any terminal theme: the presenter's output as the terminal gets it, recorded at
// every key wait, fed to an independent terminal emulator (pyte, through
// tests/no_default_colours.py) that reports any cell left in the terminal's default colours.
#pragma once

#include <string>
#include <vector>

#include "kit/keys.h"
#include "kit/present.h"

namespace testutil {

// A key script that, as the terminal does, presents the screen model before each key (and when
// long work shows progress), keeping the bytes of every frame and the model it showed.
class RecordingKeys : public kit::KeySource {
  public:
    explicit RecordingKeys(std::string keys) : keys_(std::move(keys)) {}
    unsigned char next_key() override;
    void present_if_due() override { record(); }
    std::size_t used() const { return used_; }

    std::vector<std::string> frames;  // UTF-8 output, one entry per present that wrote bytes
    std::vector<kit::Screen> shown;   // the model at each key wait

  private:
    void record();
    std::string keys_;
    std::size_t used_ = 0;
    kit::Shown terminal_;
};

struct EmulatorVerdict {
    bool ran = false;    // false: no emulator here (why is in report)
    std::string report;  // the cells found, empty when none
};

// Feeds the frames, in order, to the emulator and checks the screen after each.
EmulatorVerdict default_colour_cells(const std::vector<std::string>& frames);

bool running_in_ci();

}  // namespace testutil

// In a test body: no cell of the frames in the default colours. Without the emulator the test
// is skipped, but under CI=true, where tests/run installs it, it fails.
#define EXPECT_NO_DEFAULT_COLOURS(frames)                                                  \
    do {                                                                                   \
        const testutil::EmulatorVerdict verdict_ = testutil::default_colour_cells(frames); \
        if (!verdict_.ran) {                                                               \
            if (testutil::running_in_ci()) FAIL() << verdict_.report;                      \
            GTEST_SKIP() << verdict_.report;                                               \
        }                                                                                  \
        EXPECT_EQ(verdict_.report, "");                                                    \
    } while (false)
