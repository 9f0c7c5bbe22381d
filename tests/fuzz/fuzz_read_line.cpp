// Key streams into read_line: the text holds at most 255 characters, none of them a control
// key, and the echo keeps the cursor on the screen.
#include <cstdint>
#include <string>

#include "kit/console.h"
#include "screen_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    kit::screen = kit::Screen{};
    kit::move_to(kit::screen, 1 + data[0] % kit::screen_rows, 1 + data[1] % kit::screen_cols);
    kit::ScriptedKeys keys(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    kit::set_key_source(&keys);
    for (;;) {
        std::string text;
        try {
            text = kit::read_line();
        } catch (const kit::ScriptEnd&) {
            break;
        }
        FUZZ_CHECK(text.size() <= 255);
        for (unsigned char c : text) FUZZ_CHECK(c >= 32 && c != 127);
        check_screen(kit::screen);
    }
    check_screen(kit::screen);
    kit::set_key_source(nullptr);
    return 0;
}
