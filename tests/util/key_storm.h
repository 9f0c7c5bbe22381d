// A storm of random keys over a program on a pseudo-terminal, restarting it whenever it ends:
// it must never die of a signal, never hang, always put the terminal back, and leave the game
// directory holding only the game's files, each a whole number of records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testutil {

struct KeyStorm {
    std::vector<std::string> argv;  // the program and its arguments
    std::filesystem::path dir;      // the game directory it runs in
    std::size_t keys = 20000;
    // A run still going after this many keys is ended with SIGTERM and a new one started, so
    // the storm also starts afresh in screens that random keys seldom leave.
    std::size_t keys_per_run = 4000;
    std::uint32_t seed = 1;
    // The record size of each file the program may leave (lower-case names); 0: any length.
    std::map<std::string, std::size_t> files;
    // Called before each start (after the first, too): e.g. to write a hand-off file again.
    std::function<void()> before_start = [] {};
    // Whether Ctrl-C, Ctrl-\ and Ctrl-Z are keys of the program (morvakia's) and sent among
    // the others; otherwise they are the terminal's signals and left out.
    bool control_keys = false;
};

struct StormResult {
    int runs = 0;
    std::vector<std::string> faults;  // empty when the program held up
};

StormResult run_key_storm(const KeyStorm& storm);

// The record sizes of the game's files, for KeyStorm::files.
std::map<std::string, std::size_t> game_files();

}  // namespace testutil
