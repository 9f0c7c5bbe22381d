// The colour code: "~d" foreground d, "^d" bright (d + 10), "@d" blinking (d + 16), and the
// line mark "|" (last character: end the line; elsewhere: drop it and the next character).
#include "kit/console.h"

namespace kit {

namespace {

int argument_value(char c) {
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

void print_marked(std::string_view text, int background, bool highlighted) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const bool has_argument = i + 1 < n;
        if ((c == '~' || c == '^' || c == '@') && has_argument) {
            const int value = argument_value(text[i + 1]);
            int fg = value;
            if (c == '^') fg = value + 10;
            if (c == '@') fg = value + 16;
            // On blue, blue and blinking blue would vanish: they become black.
            if (highlighted && value == 1 && c == '~') fg = 0;
            if (highlighted && value == 1 && c == '@') fg = 16;
            set_colours(screen, fg, background);
            i += 2;
        } else if (c == '|') {
            i += 2;
        } else {
            put_char(screen, static_cast<unsigned char>(c));
            i += 1;
        }
    }
    if (n > 0 && text[n - 1] == '|') new_line(screen);
}

}  // namespace

void print_coloured(std::string_view text) {
    print_marked(text, 0, false);
}

void print_highlighted(std::string_view text) {
    print_marked(text, 1, true);
}

std::string_view cut_to_cells(std::string_view text, int cells) {
    const size_t n = text.size();
    size_t i = 0;
    int drawn = 0;
    while (i < n) {
        const char c = text[i];
        const bool has_argument = i + 1 < n;
        if ((c == '~' || c == '^' || c == '@' || c == '|') && has_argument) {
            i += 2;  // a colour code, or a line mark and the character it drops
        } else if (c == '|') {
            break;  // the final line mark would end the line
        } else {
            if (drawn == cells) break;
            ++drawn;
            ++i;
        }
    }
    return text.substr(0, i);
}

void print_text(std::string_view text) {
    for (char c : text) put_char(screen, static_cast<unsigned char>(c));
}

}  // namespace kit
