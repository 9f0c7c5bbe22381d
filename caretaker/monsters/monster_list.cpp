/*
 * Repeats drawing, waiting for a key and acting on it until X. Each drawing reads the file afresh
 * and fills ListState, which the movement keys then change and a step receives read-only. Movement
 * is tried first, then X, then the editor's own keys. The banner is drawn on entry and again only
 * after a step has run.
 */
#include "caretaker/monsters/monster_list.h"

#include <algorithm>

#include "caretaker/widgets/footer.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker::monsters {

namespace {

void show_list_banner(const ListSettings& settings) {
    kit::screen_title = settings.title;
    kit::show_banner();
}

// Takes the count, keeps the window on the records, draws the frame, the footer and the
// names, and takes the selected record and the last record drawn.
void draw_list(const ListSettings& settings, ListState& state) {
    records::RecordFile file(settings.file, records::Monster::size);
    state.count = file.count();
    // The count may have dropped since the last drawing, so the window is fitted to it before the
    // highlighted record is worked out.
    keep_window_on_records(state.window, state.count);
    kit::draw_list_frame();
    draw_highlight_help();
    draw_key_line(settings.key_line_col, settings.key_line);

    state.selected = highlighted_record(state.window, state.count);
    for_each_shown(state.window, state.count, [&](int row, long n, bool highlighted) {
        state.last_drawn = file.read(n);
        const std::string name = state.last_drawn.substr(0, records::Monster::name_width);
        if (highlighted) state.selected_bytes = state.last_drawn;
        print_list_line(9 + row, settings.name_column, highlighted,
                        " " + name + settings.after_name);
    });
}

}  // namespace

void run_list(const ListSettings& settings, std::span<const ListKey> keys) {
    ListState state;
    bool banner = true;
    for (;;) {
        if (banner) show_list_banner(settings);
        banner = false;
        draw_list(settings, state);
        const kit::Key key = kit::wait_upper_key(kit::PageKeys::returned);
        if (move_in_list(state.window, state.count, settings.movement, key)) continue;
        if (key == 'X') return;
        const auto found =
            std::find_if(keys.begin(), keys.end(), [&](const ListKey& k) { return k.key == key; });
        // The check on selected matters because selected_bytes is not cleared when no record is
        // under the highlight, and could still hold the bytes of an earlier one.
        if (found == keys.end() || (found->needs_record && state.selected == 0)) continue;
        found->step(state);
        banner = true;
    }
}

void print_list_line(int row, int col, bool highlighted, const std::string& text) {
    kit::move_to(kit::screen, row, col);
    kit::set_list_colours(highlighted);
    kit::print_text(text);
    kit::new_line(kit::screen);
}

}  // namespace caretaker::monsters
