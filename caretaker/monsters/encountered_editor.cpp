#include "caretaker/monsters/encountered_editor.h"

#include <string>

#include "caretaker/monsters/monster_list.h"
#include "caretaker/shell/changed_elsewhere.h"
#include "kit/console.h"
#include "records/field.h"
#include "records/held_record.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker {

namespace {

using namespace monsters;

constexpr const char* file_name = "emonster.dat";

constexpr Piece list_footer[] = {
    {20, 1, 2, 0, highlight_help},
    {20, 18, 15, 4, " UP & DOWN "},
    {22, 10, 9, 0, " ENTER  to Edit     (A)dd Monster     (X) to Exit to Main Menu"},
    {22, 10, 4, 7, " ENTER "},
    {22, 31, 10, 0, "A"},
    {22, 49, 10, 0, "X"},
};

constexpr ListSettings list_settings{
    file_name, "  ENCOUNTERED MONSTERS  EDITOR  ", 32, "", nine_row_list, list_footer,
};

constexpr Piece name_request[] = {
    {22, 1, 12, 0, "  ** "},
    {22, 6, 9, 0, "Enter New Monster Name (3 characters minimum)"},
    {22, 51, 2, 0, "  <ENTER> to abort "},
    {22, 70, 12, 0, "** "},
};

constexpr std::size_t shortest_name = 3;

// The entry of a new name under the given heading: empty when the sysop abandons it; a name
// shorter than three characters asks again.
std::string read_name(const Piece (&heading)[2], const std::string& shown_name) {
    for (;;) {
        clear_rows(19, 24);
        draw_pieces(heading);
        if (!shown_name.empty()) {
            kit::move_to(kit::screen, 21, 3);
            kit::set_colours(kit::screen, 10, 0);
            kit::print_text(shown_name);
        }
        draw_pieces(name_request);
        kit::move_to(kit::screen, 23, 3);
        kit::set_colours(kit::screen, 15, 4);
        kit::print_text(std::string(25, ' '));
        kit::move_to(kit::screen, 23, 3);
        std::string name = kit::read_line();
        if (name.empty() || name.size() >= shortest_name) return name;
    }
}

constexpr Piece add_heading[] = {
    {20, 3, 1, 2, "(A)dd a new Monster       "},
    {20, 4, 10, 2, "A"},
};

constexpr Piece rename_heading[] = {
    {20, 3, 1, 2, "(E)dit selected Monster   "},
    {20, 4, 10, 2, "E"},
};

// A new record after the last: the record drawn last under the new name.
void add_monster(const ListState& state) {
    const std::string name = read_name(add_heading, "");
    if (name.empty()) return;
    records::Monster monster = records::Monster::decode(state.last_drawn);
    monster.name = records::fixed_text(name, records::Monster::name_width);
    records::RecordFile file(file_name, records::Monster::size);
    file.append(monster.encode());
    file.close();
}

// The record under the highlight takes the new name; nothing else changes.
void rename_monster(const ListState& state) {
    const std::string name =
        read_name(rename_heading, state.selected_bytes.substr(0, records::Monster::name_width));
    if (name.empty()) return;
    records::Monster monster = records::Monster::decode(state.selected_bytes);
    monster.name = records::fixed_text(name, records::Monster::name_width);
    records::RecordFile file(file_name, records::Monster::size);
    long number = state.selected;
    if (!records::write_held(file, number, state.selected_bytes, monster.encode())) {
        show_changed_elsewhere();
        return;
    }
    file.close();
}

}  // namespace

void encountered_monsters_editor() {
    ListState state;
    bool banner = true;
    for (;;) {
        if (banner) show_list_banner(list_settings);
        banner = false;
        draw_list(list_settings, state);
        // The scroll limit is the count of this drawing, so added monsters can be reached.
        const kit::Key key = read_key(kit::PageKeys::returned);
        if (move_in_list(state.window, state.count, list_settings.movement, key)) continue;
        switch (key) {
            case 'A':
                add_monster(state);
                banner = true;
                break;
            case 'E':
            case 13:
                // A row without a record under the highlight has nothing to rename.
                if (state.selected == 0) break;
                rename_monster(state);
                banner = true;
                break;
            case 'X':
                return;
        }
    }
}

}  // namespace caretaker
