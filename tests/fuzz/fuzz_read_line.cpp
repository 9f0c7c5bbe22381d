// Key streams into read_line: the text holds at most 255 characters, none of them a control
// key, the echo keeps the cursor on the screen, and it never writes the bottom-right cell
// (whose write scrolls a terminal that wraps at once).
#include <cstdint>
#include <string>

#include "kit/console.h"
#include "screen_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    kit::screen = kit::Screen{};
    const kit::Cell corner{0xFE, 3, 5};  // drawn by no echo
    kit::screen.cell(kit::screen_rows, kit::screen_cols) = corner;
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
        FUZZ_CHECK(kit::screen.cell(kit::screen_rows, kit::screen_cols) == corner);
    }
    check_screen(kit::screen);
    kit::set_key_source(nullptr);
    return 0;
}
