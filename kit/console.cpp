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
// stands on the screen (row, column). The echo never writes the bottom-right cell, which would
// scroll the screen on a terminal that wraps at once: it has the cells from the entry's start
// to row 25, column 79, and a longer text shows the part of it around the cursor, from
// character `shown_from` on (its last characters while typing goes on at its end).
struct Entry {
    std::string text;
    size_t cursor = 0;
    int row = 1;
    int col = 1;
    size_t room = 0;        // cells the echo may use
    size_t shown_from = 0;  // the text's first character on the screen
    size_t drawn = 0;       // cells of the echo now on the screen
    // The entry began after column 80 with a wrap pending: while the text is empty the cursor
    // stays there, on the cell before the first character's.
    bool start_wrap = false;
    // The screen's cursor where the entry began, for an entry begun with no room.
    struct {
        int row, col;
        bool wrap_pending;
    } start{};
};

// The cells from (row, col) up to row 25, column 79; none from below the last row.
size_t room_from(int row, int col) {
    if (row > screen_rows) return 0;
    return static_cast<size_t>((screen_rows - row) * screen_cols + (screen_cols - 1) - (col - 1));
}

// Echo cell i (from 0), which is never beyond row 25, column 80.
void place(const Entry& e, size_t i) {
    const int at = e.col - 1 + static_cast<int>(i);
    move_to(screen, e.row + at / screen_cols, at % screen_cols + 1);
}

// Keeps the cursor's cell within the room (the cell after the room is the cursor's only),
// showing as much of the text as fits.
void follow_cursor(Entry& e) {
    const size_t fits_from = e.text.size() > e.room ? e.text.size() - e.room : 0;
    e.shown_from = std::min(e.shown_from, fits_from);
    if (e.cursor < e.shown_from) e.shown_from = e.cursor;
    if (e.cursor > e.shown_from + e.room) e.shown_from = e.cursor - e.room;
}

// Draws the echo from text character `from` on (all of it when the shown part moved), blanks
// where longer text stood, and puts the screen's cursor on the entry's cursor. At the end of a
// text that fills column 80 the cursor stays on that cell with the wrap pending, as after
// typing it.
void redraw(Entry& e, size_t from) {
    const size_t before = e.shown_from;
    follow_cursor(e);
    const size_t shown = std::min(e.text.size() - e.shown_from, e.room);
    const size_t first = e.shown_from != before ? 0 : std::max(from, e.shown_from) - e.shown_from;
    const size_t end = std::max(shown, e.drawn);
    for (size_t i = first; i < end; ++i) {
        place(e, i);
        put_char(screen, i < shown ? static_cast<unsigned char>(e.text[e.shown_from + i]) : ' ');
    }
    e.drawn = shown;
    const size_t cell = e.cursor - e.shown_from;
    if (e.room == 0) {  // begun on the last cell: nothing is echoed, the cursor stays
        move_to(screen, e.start.row, e.start.col);
        screen.wrap_pending = e.start.wrap_pending;
    } else if (e.text.empty() && e.start_wrap) {
        move_to(screen, e.row - 1, screen_cols);
        screen.wrap_pending = true;
    } else if (cell > 0 && e.cursor == e.text.size() && cell <= e.room &&
               (e.col - 1 + static_cast<int>(cell)) % screen_cols == 0) {
        place(e, cell - 1);
        screen.wrap_pending = true;
    } else {
        place(e, cell);
        screen.wrap_pending = false;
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
    e.start.row = screen.row;
    e.start.col = screen.col;
    e.start.wrap_pending = screen.wrap_pending;
    e.row = screen.row;
    e.col = screen.col;
    if (screen.wrap_pending) {  // the first character starts the next line
        ++e.row;
        e.col = 1;
    }
    e.room = room_from(e.row, e.col);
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
    // The next line, but never a scroll: an entry that ends on the last row stays on it.
    if (screen.row < screen_rows) {
        new_line(screen);
    } else {
        move_to(screen, screen_rows, 1);
    }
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
