// Drives one screen of a program through a script of keys, in the shared console state.
// Header only: it needs the kit, which the programs' test targets link.
#pragma once

#include <string>
#include <string_view>

#include "kit/console.h"
#include "kit/keyboard.h"

namespace testutil {

// A key script from the bytes a UTF-8 terminal sends, run through the key decoder, with the
// short wait after them (so a lone ESC at the end is a key).
inline std::string typed(std::string_view terminal_bytes) {
    kit::KeyDecoder decoder(kit::Charset::utf8);
    std::string keys;
    decoder.feed(terminal_bytes, keys);
    decoder.timeout(keys);
    return keys;
}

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
