/*
 * Runs the shared list loop over emonster.dat with two steps: A appends a record, and E or Enter
 * renames the highlighted one. Both ask for the name through the same entry, change only the name
 * in a decoded record and write the encoded result. The write and its journal line fall within one
 * JournalTurn. A rename holds the record as it was drawn before it asks for a name, and tells the
 * sysop when the record cannot be held or written.
 */
#include "caretaker/monsters/encountered_editor.h"

#include <optional>
#include <string>
#include <string_view>

#include "caretaker/journal/journal.h"
#include "caretaker/monsters/monster_list.h"
#include "caretaker/widgets/changed_elsewhere.h"
#include "caretaker/widgets/footer.h"
#include "kit/console.h"
#include "kit/names.h"
#include "kit/print_at.h"
#include "records/field.h"
#include "records/held_record.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace caretaker {

namespace {

using namespace monsters;

constexpr const char* file_name = "emonster.dat";

constexpr ListSettings list_settings{
    file_name,
    "  ENCOUNTERED MONSTERS  EDITOR  ",
    32,
    "",
    nine_row_list,
    10,
    " ENTER  to Edit     (A)dd Monster     (X) to Exit to Main Menu",
};

constexpr std::size_t shortest_name = 3;

// The entry of a new name under the given heading: empty when the sysop abandons it; a name
// shorter than three characters asks again.
std::string read_name(std::string_view heading, const std::string& shown_name) {
    // A name of one or two characters starts the pass again, and the rows are blanked first so
    // that the rejected text does not stay in the field.
    for (;;) {
        kit::blank_rows(19, 24, kit::screen_cols, 2, 0);
        draw_dialog_heading(heading);
        if (!shown_name.empty()) kit::print_at(21, 3, 10, 0, shown_name);
        draw_request(22, "Enter New Monster Name (3 characters minimum)");
        kit::print_at(23, 3, 15, 4, std::string(25, ' '));
        kit::move_to(kit::screen, 23, 3);
        std::string name = kit::read_line();
        if (name.empty() || name.size() >= shortest_name) return name;
    }
}

// A new record after the last: the record drawn last under the new name.
void add_monster(const ListState& state) {
    const std::string name = read_name("(A)dd a new Monster       ", "");
    if (name.empty()) return;
    // last_drawn is the record read last while drawing, which need not be the highlighted one.
    // While the file has shown no record, it is the zero record that ListState starts with.
    records::Monster monster = records::Monster::decode(state.last_drawn);
    monster.name = records::fixed_text(name, records::Monster::name_width);
    records::RecordFile file(file_name, records::Monster::size);
    const JournalTurn turn;
    const long n = file.append(monster.encode());
    file.close();
    record_change(file_name, n, quoted(monster.name) + " added", "", monster.encode());
}

// The record under the highlight takes the new name; nothing else changes.
void rename_monster(const ListState& state) {
    std::optional<records::HeldRecord> held;
    {
        // The inner block ends the file object before the sysop types, so the file is not kept
        // open for the length of the entry; write_held decides later whether the record can still
        // be written.
        records::RecordFile file(file_name, records::Monster::size);
        held = records::hold_record(file, state.selected, state.selected_bytes);
    }
    if (!held) return show_changed_elsewhere();
    const std::string name = read_name(
        "(E)dit selected Monster   ", state.selected_bytes.substr(0, records::Monster::name_width));
    if (name.empty()) return;
    records::Monster monster = records::Monster::decode(state.selected_bytes);
    monster.name = records::fixed_text(name, records::Monster::name_width);
    records::RecordFile file(file_name, records::Monster::size);
    bool written;
    {
        const JournalTurn turn;
        // The old bytes are copied before the write, because after it held->bytes serves as the
        // new image in the journal line.
        const std::string before = held->bytes;
        written = records::write_held(file, *held, monster.encode());
        const std::string old_name = quoted(before.substr(0, records::Monster::name_width));
        if (written)
            record_change(file_name, held->number,
                          old_name + " " + kit::field_label(1) + ": " + old_name + " -> " +
                              quoted(monster.name),
                          before, held->bytes);
    }
    if (!written) return show_changed_elsewhere();
    file.close();
}

}  // namespace

void encountered_monsters_editor() {
    static constexpr ListKey keys[] = {
        {'A', add_monster, false},
        {'E', rename_monster, true},
        {13, rename_monster, true},
    };
    run_list(list_settings, keys);
}

}  // namespace caretaker
