#include "caretaker/monsters/monster_list.h"

#include <algorithm>
#include <cctype>

#include "kit/console.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker::monsters {

void show_list_banner(const ListSettings& settings) {
    kit::screen_title = settings.title;
    kit::show_banner();
}

void draw_list(const ListSettings& settings, ListState& state) {
    records::RecordFile file(settings.file, records::Monster::size);
    state.count = file.count();
    keep_window_on_records(state.window, state.count);
    kit::draw_list_frame();
    draw_pieces(settings.footer);

    state.selected = 0;
    const long last = std::min(state.count, state.window.top + 8);
    for (long n = state.window.top; n <= last; ++n) {
        state.last_drawn = file.read(n);
        const std::string name = state.last_drawn.substr(0, records::Monster::name_width);
        const int row = static_cast<int>(n - state.window.top) + 1;
        const bool highlighted = row == state.window.row;
        if (highlighted) {
            state.selected = n;
            state.selected_bytes = state.last_drawn;
        }
        print_list_line(9 + row, settings.name_column, highlighted,
                        " " + name + settings.after_name);
    }
}

void draw_pieces(std::span<const Piece> pieces) {
    for (const Piece& p : pieces) {
        kit::move_to(kit::screen, p.row, p.col);
        kit::set_colours(kit::screen, p.fg, p.bg);
        kit::print_text(p.text);
    }
}

void clear_rows(int first, int last) {
    kit::set_colours(kit::screen, 2, 0);
    for (int row = first; row <= last; ++row) {
        kit::move_to(kit::screen, row, 1);
        kit::print_text(std::string(kit::screen_cols, ' '));
    }
}

void print_list_line(int row, int col, bool highlighted, const std::string& text) {
    kit::move_to(kit::screen, row, col);
    kit::set_colours(kit::screen, kit::list_foreground,
                     highlighted ? kit::list_highlight_background : kit::list_background);
    kit::print_text(text);
    kit::new_line(kit::screen);
}

kit::Key read_key(kit::PageKeys page_keys) {
    return kit::wait_upper_key(page_keys);
}

}  // namespace caretaker::monsters
