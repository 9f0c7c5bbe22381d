#include "caretaker/monsters/ruling_editor.h"

#include <optional>
#include <string>

#include "caretaker/journal/journal.h"
#include "caretaker/monsters/field_changers.h"
#include "caretaker/monsters/monster_list.h"
#include "caretaker/widgets/changed_elsewhere.h"
#include "caretaker/widgets/footer.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "records/held_record.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker {

namespace {

using namespace monsters;

constexpr const char* file_name = "monster.dat";

constexpr ListSettings list_settings{
    file_name,
    "     RULING MONSTER  EDITOR     ",
    30,
    " ",
    five_row_list,
    19,
    " ENTER  to Edit     (X) to exit to Main Menu",
};

// The record on the edit screen: where it is in monster.dat, the bytes last read or written
// there (held_record.h), and its fields.
struct Edited {
    records::HeldRecord held;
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
    draw_edit_footer();
    kit::print_at(10, 58, 1, 2, " " + edited.monster.name);
    for (int field = 1; field <= 9; ++field)
        print_list_line(9 + field, 4, field == f, field_line(field, edited.monster));
}

// False when the record was changed elsewhere and nothing was written. Field f was changed.
bool write_record(Edited& edited, int f) {
    records::RecordFile file(file_name, records::Monster::size);
    const JournalTurn turn;
    const std::string before_bytes = edited.held.bytes;
    if (!records::write_held(file, edited.held, edited.monster.encode())) return false;
    file.close();
    const records::Monster before = records::Monster::decode(before_bytes);
    record_change(file_name, edited.held.number,
                  quoted(before.name) + " " + field_change(f, before, edited.monster), before_bytes,
                  edited.held.bytes);
    return true;
}

// The edit screen of the record under the highlight; every way out goes back to the list,
// which draws the banner first.
void edit_monster(const ListState& list) {
    Edited edited;
    {
        records::RecordFile file(file_name, records::Monster::size);
        std::optional<records::HeldRecord> held =
            records::hold_record(file, list.selected, list.selected_bytes);
        if (!held) return show_changed_elsewhere();
        edited.held = std::move(*held);
        edited.monster = records::Monster::decode(edited.held.bytes);
    }
    int f = 1;
    bool clear_footer = true;
    for (;;) {
        if (clear_footer) kit::blank_rows(20, 24, kit::screen_cols, 2, 0);
        clear_footer = false;
        f = wrap_nine(f);
        draw_edit_screen(edited, f);
        switch (kit::wait_upper_key()) {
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
                        if (write_record(edited, f)) break;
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
    static constexpr ListKey keys[] = {
        {'E', edit_monster, true},
        {13, edit_monster, true},
    };
    run_list(list_settings, keys);
}

}  // namespace caretaker
