// Drives one screen of a program through a script of keys, in the shared console state.
// Header only: it needs the kit, which the programs' test targets link.
#pragma once

#include <string>

#include "kit/console.h"

namespace testutil {

// Runs `screen` (anything callable without arguments) on the keys from a fresh model; true
// when it returned by itself, false when the keys ran out first. Either way the model stays as
// the screen left it.
template <typename Screen>
bool run_screen(Screen&& screen, const std::string& keys) {
    kit::screen = kit::Screen{};
    kit::last_key.clear();
    kit::ScriptedKeys script(keys);
    kit::set_key_source(&script);
    bool returned = true;
    try {
        screen();
    } catch (const kit::ScriptEnd&) {
        returned = false;
    } catch (...) {
        kit::set_key_source(nullptr);
        throw;
    }
    kit::set_key_source(nullptr);
    return returned;
}

}  // namespace testutil
