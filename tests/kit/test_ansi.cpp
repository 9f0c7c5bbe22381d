// The ANSI interpreter as a table: bytes in, the text of row 1 and the cursor out. Each row is
// also fed split at every point, byte by byte, since a screen file arrives in pieces.
#include <gtest/gtest.h>

#include "kit/ansi.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string row1;  // the start of row 1
    int row, col;      // the cursor afterwards
};

const Case cases[] = {
    {"plain text", "ab", "ab ", 1, 3},
    // Control strings are consumed whole, up to their terminator.
    {"OSC ended by BEL", "a\x1b]0;pwned\x07z", "az ", 1, 3},
    {"OSC ended by ST", "a\x1b]2;title\x1b\\z", "az ", 1, 3},
    {"DCS ended by ST", "a\x1bPq#0;2;0;0;0\x1b\\z", "az ", 1, 3},
    {"DCS is not ended by BEL", "a\x1bPx\x07y\x1b\\z", "az ", 1, 3},
    {"SOS, PM and APC", "a\x1bXs\x1b\\b\x1b^p\x1b\\c\x1b_a\x1b\\d", "abcd ", 1, 5},
    {"CAN cancels a string", "a\x1b]0;x\x18z", "az ", 1, 3},
    {"ESC other than ST ends the string and starts a sequence", "a\x1b]0;x\x1b[3Cz", "a   z", 1, 6},
    {"unterminated string swallows the rest", "a\x1b]0;never ended", "a ", 1, 2},
    // Escape sequences with intermediate bytes are skipped whole.
    {"charset designation", "a\x1b(Bz", "az ", 1, 3},
    {"two intermediates", "a\x1b#8z\x1b %Gy", "azy ", 1, 4},
    {"two-byte escape",
     "a\x1b"
     "7z",
     "az ", 1, 3},
    // Bytes 128-159 are CP437 letters, drawn as they are.
    {"CP437 letters in the C1 range", "\x9b\x9d\x90\x9c", "\x9b\x9d\x90\x9c ", 1, 5},
    // Numbers past the screen clamp to its edge, whatever their size.
    {"huge position clamps to 25;80", "\x1b[999999999999;999999999999H", "", 25, 80},
    {"huge row only", "\x1b[99999999999999999999;5H", "", 25, 5},
    {"huge move right", "\x1b[99999999999999999999Cx", "", 1, 80},
    {"huge move up from row 1", "ab\x1b[4294967297A", "ab ", 1, 3},
    {"zero and empty mean one", "\x1b[0;0Hx\x1b[;Hy", "y ", 1, 2},
};

kit::Screen run(const std::vector<std::string_view>& pieces) {
    kit::Screen screen;
    kit::AnsiInterpreter ansi(screen);
    for (std::string_view piece : pieces) ansi.feed(piece);
    return screen;
}

void check(const Case& c, const kit::Screen& s, const std::string& how) {
    EXPECT_EQ(s.row_text(1).substr(0, c.row1.size()), c.row1) << c.name << how;
    EXPECT_EQ(s.row, c.row) << c.name << how;
    EXPECT_EQ(s.col, c.col) << c.name << how;
}

TEST(AnsiInterpreter, ControlStringsEscapesAndClamping) {
    for (const Case& c : cases) {
        const std::string_view all = c.bytes;
        check(c, run({all}), "");
        for (size_t cut = 1; cut < all.size(); ++cut)
            check(c, run({all.substr(0, cut), all.substr(cut)}), " cut at " + std::to_string(cut));
        std::vector<std::string_view> bytes;
        for (size_t i = 0; i < all.size(); ++i) bytes.push_back(all.substr(i, 1));
        check(c, run(bytes), " byte by byte");
    }
}

}  // namespace
