// Screen-file bytes into the screen model: the cursor and colours stay on the screen, and the
// bytes split at any point (as they arrive in pieces) give the same screen as whole.
#include <cstdint>
#include <string_view>

#include "kit/ansi.h"
#include "screen_checks.h"

namespace {

kit::Screen draw(std::string_view first, std::string_view second) {
    kit::Screen s;
    kit::AnsiInterpreter ansi(s);
    ansi.feed(first);
    ansi.feed(second);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kit::Screen whole = draw(bytes, {});
    check_screen(whole);
    const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    FUZZ_CHECK(same_screen(whole, draw(bytes.substr(0, cut), bytes.substr(cut))));
    return 0;
}
