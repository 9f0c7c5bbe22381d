// The list screen of the character editor, its removal box and Add, and the helpers both of
// its screens draw with.
#include "caretaker/characters/character_editor.h"

#include <algorithm>

#include "caretaker/characters/editor_state.h"
#include "caretaker/journal/journal.h"
#include "caretaker/widgets/changed_elsewhere.h"
#include "caretaker/widgets/footer.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"
#include "kit/upper_case.h"
#include "records/character_file.h"
#include "records/date.h"
#include "records/field.h"

namespace caretaker {

const EditorSettings players = {
    .file_name = "player.dat",
    .title = "         PLAYER  EDITOR         ",
    .remove_question = "Delete Character from Record [y/N]? ",
    .no_characters_row = 23,
    .experience_column = 59,
    .names_through_colour_code = true,
    .shows_on_line_mark = true,
    .adds_characters = false,
    .field_count = 18,
};

const EditorSettings sysop_bunch = {
    .file_name = "sysbunch.dat",
    .title = "      SYSOP'S BUNCH EDITOR      ",
    .remove_question = "Delete Character from Record (y/N)? ",
    .no_characters_row = 24,
    .experience_column = 60,
    .names_through_colour_code = false,
    .shows_on_line_mark = false,
    .adds_characters = true,
    .field_count = 17,
};

void player_editor() {
    character_editor(players);
}

void sysop_bunch_editor() {
    character_editor(sysop_bunch);
}

// Drawing helpers of both screens.

void blanks_through(int col) {
    while (kit::screen.col <= col && !kit::screen.wrap_pending) kit::put_char(kit::screen, ' ');
}

void blank_prompt_area() {
    kit::blank_rows(20, 24, kit::screen_cols, 2, 0);
}

void print_name(const EditorSettings& settings, std::string_view name, bool highlighted) {
    if (settings.names_through_colour_code) {
        const SplitName split = split_line_end(name);
        if (highlighted) {
            kit::print_highlighted(split.head);
        } else {
            kit::print_coloured(split.head);
        }
        kit::print_text(split.line_marks);
    } else {
        kit::print_text(name);
    }
    kit::set_list_colours(highlighted);
}

void close_current_record() {
    records::current_record = records::CurrentRecord();
}

namespace {

constexpr int last_list_column = 78;

void draw_list_help(const EditorSettings& settings) {
    draw_highlight_help();
    draw_enter_key_line(
        "                  >>>ENTER     to Edit    (D)elete    (X) to exit           ");
    if (settings.adds_characters) {
        kit::print_at(23, 43, 10, 0, "(A)dd Player");
        kit::print_at(23, 44, 15, 0, "A");
    }
}

// The part of a list row after the name, laid out from the cursor's column: the title at 37
// (cut to its 12 columns), Level at 49, Exp at the settings' column, the on-line mark at 74,
// blanks through column 78. A number too wide for its column pushes what follows to the
// right; nothing goes past column 78 (only a Level of five digits or more beside a ten-digit
// Experience reaches it).
std::string row_tail(const EditorSettings& settings, const records::Character& c, int from) {
    std::string tail;
    auto pad_to = [&](int col) {
        while (from + static_cast<int>(tail.size()) < col) tail += ' ';
    };
    pad_to(37);
    tail += std::string(records::trim_right(c.title).substr(0, 12));
    pad_to(49);
    tail += "Level" + kit::printed_number(c.level);
    pad_to(settings.experience_column);
    tail += "Exp" + kit::printed_number(c.experience);
    if (settings.shows_on_line_mark) {
        pad_to(74);
        if (shows_on_line(c.status)) tail += "ON";
    }
    pad_to(last_list_column + 1);
    return tail.substr(0, static_cast<std::size_t>(std::max(0, last_list_column + 1 - from)));
}

void draw_list_row(const EditorSettings& settings, int row, const records::Character& c,
                   bool highlighted) {
    kit::move_to(kit::screen, 9 + row, 3);
    kit::set_list_colours(highlighted);
    blanks_through(9);
    print_name(settings, c.name, highlighted);
    kit::print_text(row_tail(settings, c, kit::screen.col));
}

// Draws the list screen; false when there is no character to list.
bool draw_list_screen(const EditorSettings& settings, EditorState& state) {
    records::RecordFile file(settings.file_name, records::Character::size,
                             records::Access::read_only);
    state.count = file.count();
    keep_window_on_records(state.list, state.count);
    kit::draw_list_frame();
    draw_list_help(settings);
    state.chosen = highlighted_record(state.list, state.count);
    if (state.count == 0) return false;
    for_each_shown(state.list, state.count, [&](int row, long n, bool highlighted) {
        const std::string bytes = file.read(n);
        if (highlighted) state.chosen_bytes = bytes;
        draw_list_row(settings, row, records::Character::decode(bytes), highlighted);
    });
    return true;
}

void show_no_characters(const EditorSettings& settings) {
    kit::move_to(kit::screen, settings.no_characters_row, 1);
    kit::set_colours(kit::screen, 10, 4);
    blanks_through(30);
    kit::print_text("No players to Edit");
    blanks_through(kit::screen_cols);
}

void draw_removal_box(std::string_view text) {
    const std::string line(37, '\xCD');
    kit::print_at(12, 35, 15, 4, "\xC9" + line + "\xBB");
    kit::print_at(13, 35, 15, 4, "\xBA ");
    kit::set_colours(kit::screen, 10, 4);
    kit::print_text(text);
    kit::set_colours(kit::screen, 15, 4);
    kit::print_text("\xBA");
    kit::print_at(14, 35, 15, 4, "\xC8" + line + "\xBC");
}

// Removes the record under the highlight, wherever a removal elsewhere may have moved it;
// nothing when it or a twin of it was changed elsewhere.
void remove_character(const EditorSettings& settings, EditorState& state) {
    if (state.chosen == 0) return;
    const std::optional<records::HeldRecord> held =
        records::hold_character(settings.file_name, state.chosen, state.chosen_bytes);
    if (!held) return show_changed_elsewhere();
    draw_removal_box(settings.remove_question);
    if (kit::wait_upper_key() != 'Y') return;
    draw_removal_box(" D  E  L  E  T  I  N  G     N  O  W ");
    kit::show_progress();  // a large file takes a moment: let the box be seen meanwhile
    long at = 0;
    bool removed;
    {
        const JournalTurn turn;
        removed = records::remove_record(settings.file_name, *held, &at);
        if (removed)
            record_change(settings.file_name, at,
                          quoted(records::Character::decode(held->bytes).name) + " removed",
                          held->bytes, "");
    }
    if (!removed) show_changed_elsewhere();
    state.count = records::count_records(settings.file_name);
    state.list.row = 1;
}

constexpr int shortest_added_name = 3, longest_added_name = 15;

void add_character(const EditorSettings& settings, EditorState& state) {
    std::string name;
    do {
        blank_prompt_area();
        kit::print_at(20, 18, 15, 1, "* * * ADD NEW CHARACTER TO SYSOP's BUNCH * * *");
        kit::print_at(22, 22, 9, 0, "Name of new Character >");
        kit::print_at(22, 45, 15, 4, std::string(longest_added_name, ' '));
        kit::move_to(kit::screen, 22, 45);
        name = kit::read_line();
        if (name.empty()) return;
    } while (name.size() < shortest_added_name || name.size() > longest_added_name);
    const records::Character c =
        new_bunch_character(kit::upper_case(name), day_of_month(records::date_text()));
    // The file the list shows, under the same name: with two spellings of it in the directory
    // (sysbunch.dat and sysbunch.DAT), another spelling could name the other file.
    records::RecordFile file(settings.file_name, records::Character::size);
    const JournalTurn turn;
    const long n = file.append(c.encode());
    file.close();
    record_change(settings.file_name, n, quoted(c.name) + " added", "", c.encode());
    ++state.count;
}

}  // namespace

void character_editor(const EditorSettings& settings) {
    EditorState state;
    state.count = records::count_records(settings.file_name);
    kit::screen_title = settings.title;
    kit::show_banner();
    for (;;) {
        if (!draw_list_screen(settings, state)) {
            show_no_characters(settings);
            if (!settings.adds_characters) {
                kit::wait_key();
                return;
            }
            // The list is where (A)dd lives: it stays, with nothing to edit or remove.
        }
        const kit::Key key = kit::wait_upper_key(kit::PageKeys::returned);
        if (move_in_list(state.list, state.count, nine_row_list, key)) continue;
        switch (key) {
            case 'D':
                remove_character(settings, state);
                break;
            case 13:
                edit_character(settings, state);
                break;
            case 'A':
                if (settings.adds_characters) add_character(settings, state);
                break;
            case 'X':
                return;
            default:
                break;
        }
    }
}

}  // namespace caretaker
