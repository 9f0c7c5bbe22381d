#include "caretaker/shell/small_terminal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/screen.h"

namespace caretaker {

namespace {

bool large_enough(const kit::TerminalSize& size) {
    return size.rows >= kit::screen_rows && size.columns >= kit::screen_cols;
}

// `text` in lines of at most `width` characters, broken between words.
std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The request on a blank screen: the size, then what to do, each in lines that fit the
// terminal's width.
void draw_request(const kit::TerminalSize& size) {
    const std::string sentences[] = {"caretaker needs 80 x 25; this terminal is " +
                                         std::to_string(size.columns) + " x " +
                                         std::to_string(size.rows) + ".",
                                     "Resize it, or press Enter to go on."};
    kit::screen = kit::Screen{};
    int row = 1;
    for (const std::string& sentence : sentences)
        for (const std::string& line : wrapped(sentence, std::min(size.columns, kit::screen_cols)))
            if (row <= kit::screen_rows) kit::print_at(row++, 1, 7, 0, line);
}

}  // namespace

void ask_for_a_larger_terminal(kit::Terminal& terminal) {
    for (;;) {
        const std::optional<kit::TerminalSize> size = terminal.size();
        if (!size || large_enough(*size)) break;
        draw_request(*size);
        // A resize ends the wait, and the size is looked at again; of the keys, Enter only.
        while (const std::optional<unsigned char> key = terminal.next_key_or_resize())
            if (*key == 13) {
                kit::screen = kit::Screen{};
                return;
            }
    }
    kit::screen = kit::Screen{};
}

}  // namespace caretaker
