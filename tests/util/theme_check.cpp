/*
 * Records what the presenter sends at each key wait, then has a Python script judge the recorded
 * frames in a separate process.
 */
#include "util/theme_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "kit/console.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace testutil {

namespace {

// Debian's own interpreter: python3-pyte installs for it, not for one a user put first in PATH.
constexpr const char* python = "/usr/bin/python3";
constexpr int no_emulator_status = 3;

}  // namespace

void RecordingKeys::record() {
    // terminal_ carries over from call to call, and a present that yields no bytes adds no frame,
    // so frames can be shorter than shown.
    std::string bytes = kit::present(terminal_, kit::screen, kit::Charset::utf8);
    if (!bytes.empty()) frames.push_back(std::move(bytes));
}

unsigned char RecordingKeys::next_key() {
    // Recording comes before the check for the end, so the last screen counts too: two keys give
    // three entries in shown.
    record();
    shown.push_back(kit::screen);
    if (used_ >= keys_.size()) throw kit::ScriptEnd();
    return static_cast<unsigned char>(keys_[used_++]);
}

bool running_in_ci() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

EmulatorVerdict default_colour_cells(const std::vector<std::string>& frames) {
    EmulatorVerdict verdict;
    if (!std::filesystem::exists(python)) {
        verdict.report = std::string(python) + " is not installed";
        return verdict;
    }
    TempDir folder;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Zero padding makes name order match frame order: frame-00010 sorts after frame-00009.
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05zu", i);
        write_file(folder / name, frames[i]);
    }
    const RunResult r = run_program(
        {python, ORVANE_SOURCE_DIR "/tests/no_default_colours.py", folder.path().string()}, "/");
    verdict.ran = r.status != no_emulator_status;
    verdict.report = r.out + r.err;
    // An empty report means a pass, so a silent failure needs a text: a script killed by a signal
    // has status -1.
    if (verdict.ran && r.status != 0 && verdict.report.empty())
        verdict.report = "the emulator ended with status " + std::to_string(r.status);
    return verdict;
}

}  // namespace testutil
