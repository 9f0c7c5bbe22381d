#include "caretaker/monsters/ruling_editor.h"

#include <string>

#include "caretaker/monsters/field_changers.h"
#include "caretaker/monsters/monster_list.h"
#include "caretaker/shell/changed_elsewhere.h"
#include "kit/console.h"
#include "records/held_record.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker {

namespace {

using namespace monsters;

constexpr const char* file_name = "monster.dat";

constexpr Piece list_footer[] = {
    {20, 1, 2, 0, highlight_help},
    {20, 18, 15, 4, " UP & DOWN "},
    {22, 19, 9, 0, " ENTER  to Edit     (X) to exit to Main Menu"},
    {22, 19, 4, 7, " ENTER "},
    {22, 40, 10, 0, "X"},
};

constexpr ListSettings list_settings{
    file_name, "     RULING MONSTER  EDITOR     ", 30, " ", five_row_list, list_footer,
};

constexpr Piece edit_footer[] = {
    {20, 1, 2, 0, highlight_help},
    {20, 18, 15, 4, " UP & DOWN "},
    {22, 1, 10, 0, "          >>>ENTER     selects highlighted option  "},
    {22, 7, 10, 5, "    >>>ENTER    "},
    {22, 55, 9, 0, "(X) to Exit & Save"},
    {22, 56, 10, 0, "X"},
};

// The record on the edit screen: its number in monster.dat, the bytes last read or written
// there, and its fields.
struct Edited {
    long number;
    std::string held;
    records::Monster monster;
};

// The edit frame in dark grey: the fields on the left, the name and the changers on the right.
void draw_edit_frame() {
    const std::string left(50, '\xCD'), right(22, '\xCD');
    const std::string top = " \xC9" + left + "\xBB   \xC9" + right + "\xBB";
    const std::string middle =
        " \xBA" + std::string(50, ' ') + "\xBA   \xBA" + std::string(22, ' ') + "\xBA";
    const std::string bottom = " \xC8" + left + "\xBC   \xC8" + right + "\xBC";
    kit::set_colours(kit::screen, 8, 0);
    kit::move_to(kit::screen, 9, 1);
    for (int row = 9; row <= 19; ++row) {
        kit::print_text(row == 9 ? top : row == 19 ? bottom : middle);
        kit::new_line(kit::screen);
    }
}

void draw_edit_screen(const Edited& edited, int f) {
    draw_edit_frame();
    draw_pieces(edit_footer);
    kit::move_to(kit::screen, 10, 58);
    kit::set_colours(kit::screen, 1, 2);
    kit::print_text(" " + edited.monster.name);
    for (int field = 1; field <= 9; ++field)
        print_list_line(9 + field, 4, field == f, field_line(field, edited.monster));
}

// False when the record was changed elsewhere and nothing was written.
bool write_record(Edited& edited) {
    const std::string bytes = edited.monster.encode();
    records::RecordFile file(file_name, records::Monster::size);
    if (!records::write_held(file, edited.number, edited.held, bytes)) return false;
    file.close();
    edited.held = bytes;
    return true;
}

// The edit screen of the record under the highlight (`number`, as drawn in `bytes`); every
// way out goes back to the list, which draws the banner first.
void edit_monster(long number, const std::string& bytes) {
    Edited edited{number, bytes, {}};
    {
        records::RecordFile file(file_name, records::Monster::size);
        edited.number = records::find_held(file, number, bytes);
        if (edited.number == 0) return;
        edited.monster = records::Monster::decode(bytes);
    }
    int f = 1;
    bool clear_footer = true;
    for (;;) {
        if (clear_footer) clear_rows(20, 24);
        clear_footer = false;
        f = wrap_nine(f);
        draw_edit_screen(edited, f);
        switch (read_key()) {
            case '8':
                --f;
                break;
            case '2':
                ++f;
                break;
            case 'X':
                return;
            case 13:
                switch (change_field(f, edited.monster)) {
                    case Change::made:
                        if (write_record(edited)) break;
                        show_changed_elsewhere();
                        return;
                    case Change::none:
                        break;
                    case Change::back_to_list:
                        return;
                }
                clear_footer = true;
                break;
        }
    }
}

}  // namespace

void ruling_monster_editor() {
    ListState state;
    bool banner = true;
    for (;;) {
        if (banner) show_list_banner(list_settings);
        banner = false;
        draw_list(list_settings, state);
        const kit::Key key = read_key(kit::PageKeys::returned);
        if (move_in_list(state.window, state.count, list_settings.movement, key)) continue;
        switch (key) {
            case 'E':
            case 13:
                // A row without a record under the highlight has nothing to edit.
                if (state.selected == 0) break;
                edit_monster(state.selected, state.selected_bytes);
                banner = true;
                break;
            case 'X':
                return;
        }
    }
}

}  // namespace caretaker
