// Program-wide console state and the screen-kit operations built on the model.
#include "kit/console.h"

namespace kit {

Screen screen;
std::string screen_title;
std::string last_key;
int list_foreground = 14;
int list_background = 0;
int list_highlight_background = 1;

namespace {

KeySource* key_source = nullptr;

constexpr size_t read_line_limit = 255;

unsigned char next_key() {
    if (!key_source) throw EndOfInput();
    return key_source->next_key();
}

// Takes back the last echoed character: the cell before the cursor becomes a blank.
void erase_echo() {
    if (screen.wrap_pending) {
        screen.wrap_pending = false;
    } else if (screen.col > 1) {
        --screen.col;
    } else if (screen.row > 1) {
        --screen.row;
        screen.col = screen_cols;
    }
    const int row = screen.row, col = screen.col;
    put_char(screen, ' ');
    move_to(screen, row, col);
}

}  // namespace

void set_key_source(KeySource* source) {
    key_source = source;
}

void show_progress() {
    if (key_source) key_source->present_if_due();
}

void wait_key() {
    last_key = std::string(1, static_cast<char>(next_key()));
}

std::string read_line() {
    std::string text;
    for (;;) {
        const unsigned char key = next_key();
        if (key == 13) break;
        if (key == 8 || key == 127) {
            if (!text.empty()) {
                text.pop_back();
                erase_echo();
            }
        } else if (key >= 32 && key != 27 && text.size() < read_line_limit) {
            text += static_cast<char>(key);
            put_char(screen, key);
        }
    }
    new_line(screen);
    return text;
}

void show_banner() {
    show_screen_file("banner.ans");
    move_to(screen, 8, 26);
    set_colours(screen, 15, 4);
    print_text(screen_title);
    new_line(screen);
}

namespace {

constexpr char top_left = '\xC9', top_right = '\xBB', bottom_left = '\xC8', bottom_right = '\xBC',
               horizontal = '\xCD', vertical = '\xBA', tee_up = '\xCA';

// One frame of the given inner width: "╔═..═╗" with "╩" at the given inner columns.
std::string frame_top(int inner, std::initializer_list<int> tees) {
    std::string line(1, top_left);
    line.append(inner, horizontal);
    line += top_right;
    for (int tee : tees) line[tee] = tee_up;
    return line;
}

std::string frame_middle(int inner) {
    return std::string(1, vertical) + std::string(inner, ' ') + vertical;
}

std::string frame_bottom(int inner) {
    return std::string(1, bottom_left) + std::string(inner, horizontal) + bottom_right;
}

// Eleven lines from row 9, column 1, red on black, each followed by a line break.
void draw_frames(const std::string& top, const std::string& middle, const std::string& bottom) {
    set_colours(screen, 4, 0);
    move_to(screen, 9, 1);
    for (int row = 9; row <= 19; ++row) {
        print_text(" ");
        print_text(row == 9 ? top : row == 19 ? bottom : middle);
        new_line(screen);
    }
}

}  // namespace

void draw_list_frame() {
    // "╩" at screen columns 21 and 61: positions 19 and 59 of the frame, which starts at 2.
    draw_frames(frame_top(76, {19, 59}), frame_middle(76), frame_bottom(76));
}

void draw_two_panel_frame() {
    const std::string gap(3, ' ');
    draw_frames(frame_top(47, {19}) + gap + frame_top(24, {7}),
                frame_middle(47) + gap + frame_middle(24),
                frame_bottom(47) + gap + frame_bottom(24));
}

}  // namespace kit
