// Program-wide console state and the screen-kit operations built on the model.
#include "kit/console.h"

#include <algorithm>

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

Key next_key() {
    if (!key_source) throw EndOfInput();
    return read_key(*key_source);
}

// A line being typed: the text, the cursor's place in it, and where its first character
// stands on the screen (row, column), which moves up when the echo scrolls the screen.
struct Entry {
    std::string text;
    size_t cursor = 0;
    int row = 1;
    int col = 1;
    size_t drawn = 0;  // characters of the echo now on the screen
    // The entry began after column 80 with a wrap pending: while the text is empty the cursor
    // stays there, on the cell before the first character's.
    bool start_wrap = false;
};

// The screen cell of character i, scrolling the screen up when it lies below the last row.
void place(Entry& e, size_t i) {
    int row = e.row + (e.col - 1 + static_cast<int>(i)) / screen_cols;
    const int col = (e.col - 1 + static_cast<int>(i)) % screen_cols + 1;
    while (row > screen_rows) {
        move_to(screen, screen_rows, 1);
        new_line(screen);  // scrolls, the new row blank in the current colours
        --e.row;
        --row;
    }
    move_to(screen, row, col);
}

// Draws the text from character `from` on, blanks where longer text stood, and puts the
// screen's cursor on the entry's cursor. At the end of a text that fills column 80 the cursor
// stays on that cell with the wrap pending, as after typing it.
void redraw(Entry& e, size_t from) {
    const size_t end = std::max(e.text.size(), e.drawn);
    for (size_t i = from; i < end; ++i) {
        place(e, i);
        put_char(screen, i < e.text.size() ? static_cast<unsigned char>(e.text[i]) : ' ');
    }
    e.drawn = e.text.size();
    if (e.text.empty() && e.start_wrap) {
        move_to(screen, e.row - 1, screen_cols);
        screen.wrap_pending = true;
    } else if (e.cursor > 0 && e.cursor == e.text.size() &&
               (e.col - 1 + static_cast<int>(e.cursor)) % screen_cols == 0) {
        place(e, e.cursor - 1);
        screen.wrap_pending = true;
    } else {
        place(e, e.cursor);
    }
}

}  // namespace

void set_key_source(KeySource* source) {
    key_source = source;
}

void set_list_colours(bool highlighted) {
    set_colours(screen, list_foreground, highlighted ? list_highlight_background : list_background);
}

void show_progress() {
    if (key_source) key_source->present_if_due();
}

Key wait_key(PageKeys page_keys) {
    for (;;) {
        Key key = next_key();
        switch (key) {
            case key_up:
                key = '8';
                break;
            case key_down:
                key = '2';
                break;
            case key_left:
                key = '4';
                break;
            case key_right:
                key = '6';
                break;
            default:
                break;
        }
        if (key < 256) {
            last_key = std::string(1, static_cast<char>(key));
            return key;
        }
        const bool page_key =
            key == key_page_up || key == key_page_down || key == key_home || key == key_end;
        if (page_key && page_keys == PageKeys::returned) {
            last_key.clear();
            return key;
        }
    }
}

Key wait_upper_key(PageKeys page_keys) {
    Key key = wait_key(page_keys);
    if (key >= 'a' && key <= 'z') {
        key = key - 'a' + 'A';
        last_key = std::string(1, static_cast<char>(key));
    }
    return key;
}

std::string read_line() {
    Entry e;
    e.start_wrap = screen.wrap_pending;
    e.row = screen.row;
    e.col = screen.col;
    if (screen.wrap_pending) {  // the first character starts the next line
        ++e.row;
        e.col = 1;
    }
    for (;;) {
        const Key key = next_key();
        if (key == 13) break;
        if (key == 8 || key == 127) {
            if (e.cursor == 0) continue;
            e.text.erase(--e.cursor, 1);
            redraw(e, e.cursor);
        } else if (key == key_delete) {
            if (e.cursor == e.text.size()) continue;
            e.text.erase(e.cursor, 1);
            redraw(e, e.cursor);
        } else if (key == key_left || key == key_right || key == key_home || key == key_end) {
            const size_t to = key == key_left    ? (e.cursor > 0 ? e.cursor - 1 : 0)
                              : key == key_right ? std::min(e.cursor + 1, e.text.size())
                              : key == key_home  ? 0
                                                 : e.text.size();
            if (to == e.cursor) continue;
            e.cursor = to;
            redraw(e, e.text.size());  // nothing to draw: the cursor moves
        } else if (key >= 32 && key < 256 && key != 27 && e.text.size() < read_line_limit) {
            e.text.insert(e.cursor, 1, static_cast<char>(key));
            ++e.cursor;
            redraw(e, e.cursor - 1);
        }
    }
    e.cursor = e.text.size();
    redraw(e, e.text.size());
    new_line(screen);
    return e.text;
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
