// Display strings through both colour-code printers, from any place on the screen: the cursor
// and the colours stay on the screen.
#include <cstdint>
#include <string_view>

#include "kit/console.h"
#include "screen_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (auto print : {kit::print_coloured, kit::print_highlighted}) {
        kit::screen = kit::Screen{};
        kit::move_to(kit::screen, 1 + data[0] % kit::screen_rows, 1 + data[1] % kit::screen_cols);
        print(text);
        check_screen(kit::screen);
    }
    return 0;
}
